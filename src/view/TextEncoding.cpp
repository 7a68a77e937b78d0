// The song's text encoding on screen: the string edits, which show a string's bytes as characters
// and give back bytes, and the Text Encoding menu, which reads every string again in another
// encoding.
#include "DetectEncoding.h"
#include "Frame.h"
#include "TMyWindow.h"

// ---------------------------------------------------------------- string edit

TStrEdit::TStrEdit(TMyWindow* parent, int id, const std::string& bytes, int x, int y, int w, int h)
    : TEdit(parent, id, "", x, y, w, h), window_(parent), song_(bytes, parent->songEncoding) {
  TEdit::SetWindowText(song_.Shown());
  SetOwnUndo(false);
  reported_ = State();
}

void TStrEdit::EvUpdate() {
  TState before = std::move(reported_);
  reported_ = State();
  window_->StringTyped(this, before);
}

void TStrEdit::SetWindowText(const std::string& bytes) {
  song_ = SongString(bytes, window_->songEncoding);
  TEdit::SetWindowText(song_.Shown());
  reported_ = State();
}

void TStrEdit::Restore(const TState& state) {
  song_ = SongString(state.bytes, state.encoding);
  // A string the user had not changed is read in the song's encoding of now, as every other such
  // string is; changed characters come back as they were typed.
  if (!state.edited) {
    if (state.encoding != window_->songEncoding) song_.Decode(window_->songEncoding);
    TEdit::SetWindowText(song_.Shown());
  } else {
    SetEditedText(state.shown);
  }
  reported_ = State();
}

std::string TStrEdit::GetWindowText() const {
  std::string bytes;
  if (BytesIn(window_->WritingEncoding(), &bytes, nullptr)) return bytes;
  // Saving has asked the user before it comes here (ChooseSavingEncoding); should a character
  // still not fit, the string is written in UTF-8 rather than lose it.
  return GetShownText();
}

void TStrEdit::Redecode(int encoding) {
  if (IsEdited()) return;
  song_.Decode(encoding);
  SetShownText(song_.Shown());
  reported_ = State();
}

bool TStrEdit::BytesIn(int encoding, std::string* out, SongString::Unencodable* bad) const {
  // Untouched, the string is its bytes, whatever the encoding they are read in.
  if (!IsEdited() && encoding == song_.Encoding()) {
    *out = song_.Bytes();
    return true;
  }
  return song_.BytesFor(GetShownText(), encoding, out, bad);
}

// ---------------------------------------------------------------- the song's encoding

void TMyWindow::FindSongEncoding() {
  std::vector<std::string> strings;
  for (int r = 0; r < doc.numRows; ++r) {
    const MFRow& row = doc.MFText[static_cast<size_t>(r)];
    if (row.TextEdit) strings.push_back(row.TextEdit->Song().Bytes());
  }
  detectedEncoding = DetectSongEncoding(strings);
  SetSongEncoding(detectedEncoding, true);
}

void TMyWindow::SetSongEncoding(int encoding, bool automatic) {
  songEncoding = encoding;
  automaticEncoding = automatic;
  for (int r = 0; r < doc.numRows; ++r)
    if (TStrEdit* edit = doc.MFText[static_cast<size_t>(r)].TextEdit) edit->Redecode(encoding);
  UpdateEncodingMenu();
}

void TMyWindow::UpdateEncodingMenu() {
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  if (!frame) return;
  frame->CheckMenuItem(CM_ENCODINGAUTO, automaticEncoding);
  // With no song open there is no encoding to show.
  for (int e = 0; e < EncodingCount(); ++e)
    frame->CheckMenuItem(CM_ENCODINGFIRST + e, doc.IsOpen() && e == songEncoding);
}

void TMyWindow::CmTextEncoding(int commandId) {
  if (!SongOpenOrSay()) return;
  if (commandId == CM_ENCODINGAUTO) SetSongEncoding(detectedEncoding, true);
  else SetSongEncoding(commandId - CM_ENCODINGFIRST, false);
}

int TMyWindow::FindUnencodable(int encoding, SongString::Unencodable* bad) const {
  std::string bytes;
  for (int r = 0; r < doc.numRows; ++r) {
    const MFRow& row = doc.MFText[static_cast<size_t>(r)];
    if (row.TextEdit && !row.TextEdit->BytesIn(encoding, &bytes, bad)) return r;
  }
  return doc.numRows;
}
