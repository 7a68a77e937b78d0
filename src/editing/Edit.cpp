// PENDING: replaced by the editing subsystem.
#include "TMyWindow.h"
void TMyWindow::CmInsert(int) {}
void TMyWindow::CmInsertOther() {}
void TMyWindow::CmDelete() {}
int TMyWindow::FindInsertRow(int startIndex, uint32_t) const { return startIndex; }
MBC TMyWindow::ReadMBC() const { return {1, 1, 0}; }
