// Loading a song: one pass of the reader turns a Standard MIDI File into rows, one per track
// chunk, text event and time signature, each labelled with its Measure/Beat/Click.
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Modal.h"
#include "SourceFile.h"
#include "TMyWindow.h"
#include "midifile.h"

namespace {

// Position in the file being read: which track chunk, and how many text events it has had.
int trackIndex = -1;
int32_t textOrdinal = 0;
int32_t rowEventOrdinal = 0;  // text and time-signature events of the chunk so far: what a row's SourceEvent counts

// The first read checks the whole file before the document is touched.
std::string checkMessage;
bool sawHeader = false;
int16_t checkDivision = 0;

void checkReport(const char* msg) { checkMessage = msg; }
void checkHeader(int16_t, int16_t, int16_t division) {
  sawHeader = true;
  checkDivision = division;
}

void storeHeaderHook(int16_t format, int16_t ntrks, int16_t division) {
  MyMainWindow->StoreHeader(format, ntrks, division);
}
void trackBeginHook() {
  ++trackIndex;
  textOrdinal = 0;
  rowEventOrdinal = 0;
  MyMainWindow->AddTrackRow();
}
void textEventHook(int type, int32_t len, const unsigned char* msg) {
  MyMainWindow->AddTextRow(type, len, msg);
  ++textOrdinal;
  ++rowEventOrdinal;
}
void timeSignatureHook(int nn, int dd, int, int) {
  MyMainWindow->AddTimeSignature(nn, dd, mf_get_clicks());
  ++rowEventOrdinal;
}
void trackFinishHook() { MyMainWindow->EndTrack(); }
void reportHook(const char* msg) { MyMainWindow->ErrorBox(msg); }

// A path is shown from its end when the caption would pass 49 characters, never cutting a
// UTF-8 character in two.
std::string FitToCaption(const std::string& prefix, const std::string& path) {
  constexpr size_t kMax = 49;
  if (prefix.size() + path.size() <= kMax) return prefix + path;
  size_t keep = kMax - prefix.size() - 3;
  size_t start = path.size() - keep;
  while (start < path.size() && (static_cast<unsigned char>(path[start]) & 0xC0) == 0x80) ++start;
  return prefix + "..." + path.substr(start);
}

}  // namespace

std::string TMyWindow::CaptionFor(const std::string& path) const { return FitToCaption("Palimar: ", path); }

bool TMyWindow::LoadSong(const std::string& path) {
  // The file is read once, whole; the song is checked, loaded and later saved from these bytes.
  std::vector<unsigned char> bytes;
  if (!readSongFile(path, bytes)) {
    ShowMessageBox(this, "Unable to open file", "File Error", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }

  // Read the whole song once without touching the document: a malformed file, or one whose
  // time is not counted in clicks per quarter note, leaves the song on screen as it was.
  mf_clear_hooks();
  Mf_fileheader = checkHeader;
  Mf_report = checkReport;
  checkMessage.clear();
  sawHeader = false;
  checkDivision = 0;
  int failed = mfread_memory(bytes.data(), bytes.size());
  if (failed || (sawHeader && checkDivision <= 0)) {
    mf_clear_hooks();
    if (failed)
      ErrorBox(checkMessage);
    else
      ErrorBox(checkDivision < 0 ? "This song counts time in SMPTE frames, not in clicks per quarter note: "
                                   "it cannot be edited"
                                 : "This song has a division of 0 clicks per quarter note: it cannot be edited");
    return false;
  }

  // A new song shows from its first row, whatever the window showed before.
  Scroller->ScrollTo(0, 0);
  ClearRows();
  RBList.clear();
  doc.TSMap.clear();
  doc.lastMeasure = 0;
  overflowTrack = -1;
  overflowText = 0;
  tooManyShown_ = false;
  trackIndex = -1;
  textOrdinal = 0;
  rowEventOrdinal = 0;

  mf_clear_hooks();
  Mf_fileheader = storeHeaderHook;
  Mf_trackbegin = trackBeginHook;
  Mf_textevent = textEventHook;
  Mf_timesignature = timeSignatureHook;
  Mf_trackfinish = trackFinishHook;
  Mf_report = reportHook;

  doc.ResetMap();
  mfread_memory(bytes.data(), bytes.size());
  // The last span reaches to the measure where reading stopped.
  doc.CloseMap(mf_get_clicks());
  MakeTrackButtons();
  OrderTabStops();
  doc.fileName = path;
  doc.songBytes = std::move(bytes);
  FindSongEncoding();
  return true;
}

void TMyWindow::StoreHeader(int16_t format, int16_t ntrks, int16_t division) {
  doc.format = format;
  doc.numTracks = ntrks;
  doc.cpq = division;
}

void TMyWindow::TableFull(int32_t textInTrack) {
  // Text events from here on, and every later track, stay in the file for saving to copy.
  if (overflowTrack < 0 && textInTrack >= 0) {
    overflowTrack = trackIndex;
    overflowText = textInTrack;
  }
  // One warning a load: a karaoke song of thousands of syllables must not bury the user in boxes.
  if (!tooManyShown_) {
    tooManyShown_ = true;
    TooManyMessages();
  }
}

void TMyWindow::AddTrackRow() {
  if (doc.numRows >= MAXROWS) {
    // No slot for the track's row or its button: the track is kept in the file, and saving copies
    // it whole.
    TableFull(0);
    return;
  }
  ++doc.trackNumber;
  char name[24];
  std::snprintf(name, sizeof name, "Track %i", static_cast<int>(doc.trackNumber));
  MFRow& row = doc.MFText[static_cast<size_t>(doc.numRows)];
  row.Type = TRACKNUMTYPE;
  AddTrackRecord(name, doc.numRows, 10);
  ++doc.numRows;
  SetRowRange();
}

void TMyWindow::AddTextRow(int type, int32_t length, const unsigned char* bytes) {
  if (doc.numRows >= MAXROWS) {
    TableFull(textOrdinal);
    return;
  }
  int r = doc.numRows;
  MFRow& row = doc.MFText[static_cast<size_t>(r)];
  row.Time = mf_get_clicks();
  row.MBCLabel = MakeLabel(FormatMBC(doc.ClicksToMBC(row.Time)), r, 10);
  row.MBCLabel->Create();
  // The edit keeps the event's bytes as they are (a zero byte shows as a space), so a string the
  // user leaves alone is saved unchanged.
  std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length > 0 ? length : 0));
  row.Type = static_cast<int16_t>(type);
  row.SourceEvent = rowEventOrdinal;
  auto* typeLabel = MakeLabel(typeNames[type & 0x0F], r, 100);
  row.TypeCtl = typeLabel;
  row.TextEdit = MakeStrEdit(text, r);
  typeLabel->Create();
  row.TextEdit->Create();
  ++doc.numRows;
  SetRowRange();
}

void TMyWindow::AddTimeSignature(int nn, int dd, uint32_t t) {
  int16_t den = doc.AddTimeSignatureToMap(nn, dd, t);
  if (doc.numRows >= MAXROWS) {
    TableFull(-1);
    return;
  }
  int r = doc.numRows;
  MFRow& row = doc.MFText[static_cast<size_t>(r)];
  row.Type = TIMESIGTYPE;
  row.Time = t;
  row.SourceEvent = rowEventOrdinal;
  char text[40];
  std::snprintf(text, sizeof text, "Time Signature: %d/%d", nn, static_cast<int>(den));
  auto* label = MakeLabel(text, r, 100);
  row.TypeCtl = label;
  row.MBCLabel = MakeLabel(FormatMBC(doc.ClicksToMBC(t)), r, 10);
  row.MBCLabel->Create();
  label->Create();
  ++doc.numRows;
  SetRowRange();
}

void TMyWindow::EndTrack() {
  int16_t m = doc.ClicksToMBC(mf_get_clicks()).m;
  if (m > doc.lastMeasure) doc.lastMeasure = m;
}

void TMyWindow::CmFileOpen() {
  CloseWelcome();
  Invalidate(true);
  UpdateWindow();
  // Opening replaces the strings: unsaved changes are offered a save first.
  if (doc.modified && !AskToSave("Open File")) return;

  namespace fs = std::filesystem;
  std::error_code ec;
  std::string folder;
  if (doc.IsOpen()) folder = fs::path(doc.fileName).parent_path().string();
  else if (fs::is_directory("c:\\orvo\\songs", ec)) folder = "c:\\orvo\\songs";
  else folder = fs::current_path(ec).string();
  SetInitialDir(folder);
  nFilterIndex = 2;
  if (!OpenDialog(doc.fileName)) return;
  OpenSong(GetFileName());
}
