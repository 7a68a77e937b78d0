// Loading a song: one pass of the reader turns a Standard MIDI File into rows, one per track
// chunk, text event and time signature, each labelled with its Measure/Beat/Click.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "Modal.h"
#include "SourceFile.h"
#include "TMyWindow.h"
#include "midifile.h"
#include "DetectEncoding.h"
#include "ReadSong.h"
#include "RowText.h"
#include "TolerantRead.h"

namespace {

// The document being filled, and the position in the file being read: which track chunk, and how
// many text and time-signature events it has had (what a row's SourceEvent counts).
SongDocument* filling = nullptr;
int32_t rowEventOrdinal = 0;

// The first read checks the whole file before the document is touched.
std::string checkMessage;
bool sawHeader = false;
int16_t checkDivision = 0;

int checkTracks = 0;  // track chunks begun: the last one is where a fault inside a track lies

void checkReport(const char* msg) { checkMessage = msg; }
void checkHeader(int16_t, int16_t, int16_t division) {
  sawHeader = true;
  checkDivision = division;
}
void checkTrackBegin() { ++checkTracks; }

void storeHeaderHook(int16_t format, int16_t ntrks, int16_t division) {
  filling->format = format;
  filling->numTracks = ntrks;
  filling->cpq = division;
}
void trackBeginHook() {
  rowEventOrdinal = 0;
  MFRow row;
  row.Type = TRACKNUMTYPE;
  row.num = ++filling->trackNumber;
  filling->MFText.push_back(std::move(row));
}
void textEventHook(int type, int32_t len, const unsigned char* msg) {
  MFRow row;
  row.Time = mf_get_clicks();
  row.Type = static_cast<int16_t>(type);
  row.SourceEvent = rowEventOrdinal++;
  row.position = filling->ClicksToMBC(row.Time);
  // The event's bytes as they are, so that a string the user leaves alone is saved unchanged; the
  // characters are read once the song's encoding is known.
  row.text.bytes.assign(reinterpret_cast<const char*>(msg), static_cast<size_t>(len > 0 ? len : 0));
  filling->MFText.push_back(std::move(row));
}
void timeSignatureHook(int nn, int dd, int, int) {
  MFRow row;
  row.Time = mf_get_clicks();
  row.Type = TIMESIGTYPE;
  row.SourceEvent = rowEventOrdinal++;
  row.num = nn;
  row.den = filling->AddTimeSignatureToMap(nn, dd, row.Time);
  row.position = filling->ClicksToMBC(row.Time);
  filling->MFText.push_back(std::move(row));
}
void trackFinishHook() {
  const int16_t m = filling->ClicksToMBC(mf_get_clicks()).m;
  if (m > filling->lastMeasure) filling->lastMeasure = m;
}

// Judges the encoding from all strings together and reads every string in it.
void ReadStrings(SongDocument& doc) {
  std::vector<std::string> strings;
  for (const MFRow& row : doc.MFText)
    if (row.IsText()) strings.push_back(row.text.bytes);
  const TSongEncoding judged = JudgeSongEncoding(strings);
  doc.detectedEncoding = judged.encoding;
  doc.encodingGuessed = judged.guessed;
  doc.songEncoding = doc.detectedEncoding;
  doc.automaticEncoding = true;
  for (MFRow& row : doc.MFText)
    if (row.IsText()) row.text = ReadRowText(std::move(row.text.bytes), doc.songEncoding);
}

struct HookCleaner {
  ~HookCleaner() {
    mf_clear_hooks();
    filling = nullptr;
  }
};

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

namespace {

// Reads the whole song once without touching the document. False with the reader's message.
bool CheckSong(const std::vector<unsigned char>& bytes, std::string* message) {
  mf_clear_hooks();
  Mf_fileheader = checkHeader;
  Mf_report = checkReport;
  Mf_trackbegin = checkTrackBegin;
  checkMessage.clear();
  sawHeader = false;
  checkDivision = 0;
  checkTracks = 0;
  if (mfread_memory(bytes.data(), bytes.size()) == 0) return true;
  *message = checkMessage;
  return false;
}

// The reader names a byte; a user needs to know what is wrong with the song and what that means.
std::string RefusalDetail(const std::string& reason, int tracks) {
  const std::string track = std::to_string(tracks);
  if (reason == "premature EOF")
    return (tracks == 0 ? std::string("the file ends inside its header") : "the file ends in the middle of track " + track) +
           ": it may be cut short, and a complete copy may open";
  if (reason == "expecting MThd") return "not a MIDI song; Palimar opens Standard MIDI Files (.mid, .kar)";
  if (reason == "expecting MTrk")
    return "something other than a track where track " + std::to_string(tracks + 1) +
           " should begin: the file may be damaged";
  if (reason == "malloc error!") return "the song needs more memory than there is: close other programs and open it again";
  if (tracks > 0) return "track " + track + " holds bytes no MIDI event is made of: the file may be damaged";
  return "the file cannot be read: it may be damaged";
}

}  // namespace

bool ReadSong(std::vector<unsigned char> bytes, SongDocument& doc, std::string* message, std::string* detail) {
  HookCleaner cleaner;
  // A malformed file, or one whose time is not counted in clicks per quarter note, is refused before
  // anything is kept of it. Players open some songs the strict reader refuses (bytes after the last
  // track, running status after a meta event): those are read as players read them, and the user told.
  if (!CheckSong(bytes, message)) {
    TolerantSong tolerated;
    std::string again;
    const int tracks = checkTracks;
    if (!ReadTolerantly(bytes, tolerated) || !CheckSong(tolerated.bytes, &again)) {
      // The reader tells a track by its events; a song cut inside a track's length has begun it too.
      if (detail) *detail = RefusalDetail(*message, std::max(tracks, tolerated.tracksBegun));
      return false;
    }
    doc.openNotice = TolerantNotice(tolerated);
    bytes = std::move(tolerated.bytes);
    doc.tailBytes = std::move(tolerated.tail);
    message->clear();
  }
  if (sawHeader && checkDivision <= 0) {
    *message = checkDivision < 0 ? "This song counts time in SMPTE frames, not in clicks per quarter note: "
                                   "it cannot be edited"
                                 : "This song has a division of 0 clicks per quarter note: it cannot be edited";
    return false;
  }

  mf_clear_hooks();
  filling = &doc;
  rowEventOrdinal = 0;
  Mf_fileheader = storeHeaderHook;
  Mf_trackbegin = trackBeginHook;
  Mf_textevent = textEventHook;
  Mf_timesignature = timeSignatureHook;
  Mf_trackfinish = trackFinishHook;
  Mf_report = checkReport;
  doc.ResetMap();
  mfread_memory(bytes.data(), bytes.size());
  // The last span reaches to the measure where reading stopped.
  doc.CloseMap(mf_get_clicks());
  doc.songBytes = std::move(bytes);
  ReadStrings(doc);
  return true;
}

std::string TrackTitle(const MFRow& row) { return "Track " + std::to_string(row.num); }

std::string RowTypeText(const MFRow& row) {
  if (row.Type == TIMESIGTYPE) {
    char text[40];
    std::snprintf(text, sizeof text, "Time Signature: %d/%d", static_cast<int>(row.num), static_cast<int>(row.den));
    return text;
  }
  if (row.Type == TRACKNUMTYPE) return TrackTitle(row);
  return typeNames[row.Type & 0x0F];
}

bool TMyWindow::LoadSong(const std::string& path) {
  // The file is read once, whole; the song is checked, loaded and later saved from these bytes.
  std::vector<unsigned char> bytes;
  if (!readSongFile(path, bytes)) {
    ShowMessageBox(this, "Unable to open file", "File Error", MB_OK | MB_ICONEXCLAMATION, FileProblemLine(path));
    return false;
  }
  SongDocument song;
  // A file with no header chunk (an empty one) names no format, tracks or division: the values of
  // the song before stay, so that Info and Insert never meet a division of 0 they did not have.
  song.format = doc.format;
  song.numTracks = doc.numTracks;
  song.cpq = doc.cpq;
  std::string message;
  std::string detail;
  if (!ReadSong(std::move(bytes), song, &message, &detail)) {
    // ErrorBox's box, with the file's name and what the fault means under the reader's words.
    ShowMessageBox(this, message, "MF Error", MB_OK, detail.empty() ? std::string() : path + ": " + detail);
    return false;  // the song on screen stays as it was
  }
  song.fileName = path;
  ShowSong(std::move(song));
  return true;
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
