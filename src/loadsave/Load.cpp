// PENDING: replaced by the loading subsystem.
#include "TMyWindow.h"
void TMyWindow::CmFileOpen() {}
void TMyWindow::LoadSong() {}
void TMyWindow::StoreHeader(int16_t, int16_t, int16_t) {}
void TMyWindow::AddTrackRow() {}
void TMyWindow::AddTextRow(int, int32_t, const unsigned char*) {}
void TMyWindow::AddTimeSignature(int, int, uint32_t) {}
void TMyWindow::EndTrack() {}
