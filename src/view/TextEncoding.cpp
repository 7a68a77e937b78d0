// The song's text encoding on screen: the string edits, which show a string's bytes as characters
// and give back bytes, and the Text Encoding menu, which reads every string again in another
// encoding.
#include <algorithm>

#include "DetectEncoding.h"
#include "Frame.h"
#include "TMyWindow.h"

// ---------------------------------------------------------------- string edit

namespace {

// Where a long string's beginning is cut for its row: a whole character, at most this many bytes.
constexpr size_t kPreviewBytes = 300;

std::string Beginning(const std::string& utf8) {
  size_t end = std::min(kPreviewBytes, utf8.size());
  while (end > 0 && end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
  return utf8.substr(0, end);
}

}  // namespace

TStrEdit::TStrEdit(TMyWindow* parent, int id, int x, int y, int w, int h)
    : TEdit(parent, id, "", x, y, w, h), window_(parent) {
  SetOwnUndo(false);
  SetShowsMarks(true);
}

void TStrEdit::ShowRow(const RowText& text) {
  // A string of megabytes would cost the line edit its whole layout on every key and every blink
  // of the caret: its row says how long it is and shows its beginning, and it is edited in a larger
  // editor.
  whole_ = text.shown.size() <= kLongString;
  if (whole_) {
    SetShownText(text.shown);
  } else {
    const auto characters = std::count_if(text.shown.begin(), text.shown.end(),
                                          [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    // The note comes first, where the narrowest edit still shows it.
    SetShownText("[" + std::to_string(characters) + " characters: press Enter to edit] " + Beginning(text.shown) +
                 " \u2026");
  }
  SetReadOnly(!whole_);
}

void TStrEdit::EvUpdate() {
  if (!whole_) return;  // read-only: never the user's characters
  window_->StringTyped(window_->RowOfControl(this), GetShownText());
}

// ---------------------------------------------------------------- the song's encoding

void TMyWindow::SetSongEncoding(int encoding, bool automatic) {
  doc.songEncoding = encoding;
  doc.automaticEncoding = automatic;
  for (MFRow& row : doc.MFText)
    if (row.IsText()) RedecodeRow(row.text, encoding);
  ShowStringsAgain();
  UpdateEncodingMenu();
}

void TMyWindow::UpdateEncodingMenu() {
  auto* frame = dynamic_cast<TFrameWindow*>(Parent);
  if (!frame) return;
  frame->CheckMenuItem(CM_ENCODINGAUTO, doc.automaticEncoding);
  // Automatic names what it finds, and says so when that is only the likeliest reading.
  std::string automatic = "&Automatic";
  if (doc.IsOpen()) {
    automatic += ": ";
    automatic += EncodingDisplayName(doc.detectedEncoding);
    if (doc.encodingGuessed) automatic += ", guessed";
  }
  frame->SetMenuItemText(CM_ENCODINGAUTO, automatic);
  // With no song open there is no encoding to show.
  for (int e = 0; e < EncodingCount(); ++e)
    frame->CheckMenuItem(CM_ENCODINGFIRST + e, doc.IsOpen() && e == doc.songEncoding);
}

void TMyWindow::CmTextEncoding(int commandId) {
  if (!SongOpenOrSay()) return;
  if (commandId == CM_ENCODINGAUTO) SetSongEncoding(doc.detectedEncoding, true);
  else SetSongEncoding(commandId - CM_ENCODINGFIRST, false);
}

int TMyWindow::FindUnencodable(int encoding, SongString::Unencodable* bad) const {
  std::string bytes;
  for (int r = 0; r < doc.numRows(); ++r) {
    const MFRow& row = doc.Row(r);
    if (row.IsText() && !RowTextBytes(row.text, encoding, &bytes, bad)) return r;
  }
  return doc.numRows();
}

std::string TMyWindow::Unconverted() const {
  if (doc.songEncoding == ENC_UTF8) return "";
  int count = 0, first = -1;
  for (int r = 0; r < doc.numRows(); ++r) {
    const MFRow& row = doc.Row(r);
    if (!row.IsText() || ConvertsTo(row.text, ENC_UTF8)) continue;
    if (first < 0) first = r;
    ++count;
  }
  if (count == 0) return "";
  std::string shown = WithMarks(doc.Row(first).text.shown);
  if (shown.size() > 40) {
    size_t end = 40;
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
    shown = shown.substr(0, end) + "...";
  }
  return (count == 1 ? std::string("The string \"") + shown + "\" holds"
                     : std::to_string(count) + " strings, the first \"" + shown + "\", hold") +
         " bytes that mean nothing in " + EncodingDisplayName(doc.songEncoding) + ": saved in UTF-8, " +
         (count == 1 ? "it keeps its" : "they keep their") + " bytes and " + EncodingDisplayName(doc.songEncoding) +
         ".\n\n";
}

void TMyWindow::SongSavedIn(int encoding) {
  if (encoding != ENC_UTF8 || doc.songEncoding == ENC_UTF8) return;
  // The strings are now the bytes just written: read again, each shows what it showed, and the
  // next save has nothing to ask.
  std::string bytes;
  for (MFRow& row : doc.MFText) {
    if (!row.IsText() || !ConvertsTo(row.text, ENC_UTF8)) continue;
    if (RowTextBytes(row.text, ENC_UTF8, &bytes, nullptr)) row.text = ReadRowText(bytes, ENC_UTF8);
  }
  doc.songEncoding = ENC_UTF8;
  doc.automaticEncoding = false;
  UpdateEncodingMenu();
}
