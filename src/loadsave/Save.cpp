// Saving a song. The document keeps the strings in its rows and every other event in the song's bytes,
// read whole when the song was opened; those bytes are read again and each of their events is copied
// into the new song while the current strings are merged in. The new song is made in the writer's
// memory, then put into the destination the way that keeps the file what it was (SafeWrite.h).
#include "Save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "RowText.h"
#include "SafeWrite.h"
#include "Modal.h"
#include "SourceFile.h"
#include "TMyWindow.h"
#include "midifile.h"

FILE* destFile = nullptr;
size_t (*saveBlockOutput)(const unsigned char* bytes, size_t n) = writeDestBlock;
int (*closeDestFile)(FILE* f) = closeAndSyncFile;

namespace {

// State of one save; the reader calls the hooks synchronously, one save at a time.
SongDocument* saveDoc = nullptr;
int saveEncoding = 0;                             // changed strings are written in it
std::function<void(const char*)> saveMessage;    // where the reader's and writer's messages go
uint32_t lastWrittenClicks = 0;  // time of the last event written to the current track; deltas count from it
bool trackHasRow = false;        // the chunk has its track row, so its strings are in the table
bool trackOpen = false;          // a track chunk has been opened in the new file and not yet closed

void saveReport(const char* msg) {
  if (saveMessage) saveMessage(msg);
}

// After a save, nothing of it is left in the reader's and writer's tables.
struct HookCleaner {
  ~HookCleaner() {
    mf_clear_hooks();
    saveDoc = nullptr;
    saveMessage = nullptr;
  }
};

}  // namespace

size_t writeDestBlock(const unsigned char* bytes, size_t n) { return n == 0 ? 0 : std::fwrite(bytes, 1, n, destFile); }

int closeAndSyncFile(FILE* f) {
  int rc = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0 ? 0 : -1;
  if (std::fclose(f) != 0) rc = -1;
  return rc;
}

// ---------------------------------------------------------------------------------------------------------
// Hooks
//
// Within a track, every source event keeps its place: a string read from the song is written where its
// event stood (with its current text, or not at all once deleted), a time signature is copied where it
// stood. A string the user inserted follows the row before it in the table and is written before the
// first later source event, so it goes in right after the string it was inserted after, and before
// any event of a later time. The end of track keeps its time unless an inserted string lies later.

namespace {

int32_t rowEventOrdinal = 0;  // text and time-signature events of the chunk so far (as loading counts them)
bool sawEndOfTrack = false;   // the chunk's end-of-track event, and its time
uint32_t endOfTrackClicks = 0;

// The row at the merge's place in the current track's block, or null at the block's end.
MFRow* pendingRow() {
  SongDocument& doc = *saveDoc;
  if (!trackHasRow || doc.notWrittenIndex >= doc.numRows()) return nullptr;
  MFRow& row = doc.Row(doc.notWrittenIndex);
  return row.Type == TRACKNUMTYPE ? nullptr : &row;
}

void writeRowString(const MFRow& row) {
  std::string text;
  // The save has asked the user before it comes here (ChooseSavingEncoding); should a character
  // still not fit, the string is written in UTF-8 rather than lose it.
  if (!RowTextBytes(row.text, saveEncoding, &text, nullptr)) text = row.text.shown;
  mf_put_meta(row.Time - lastWrittenClicks, row.Type, reinterpret_cast<const unsigned char*>(text.data()),
              static_cast<int32_t>(text.size()));
  lastWrittenClicks = row.Time;
}

// Writes the inserted strings waiting at the merge's place that are due before a source event at time
// now; with all set, every row left in the block (at the end of the chunk).
void writeInsertedStrings(uint32_t now, bool all) {
  while (MFRow* row = pendingRow()) {
    if (!all && (row->SourceEvent >= 0 || row->Time > now)) return;
    if (row->Type != TIMESIGTYPE) writeRowString(*row);
    ++saveDoc->notWrittenIndex;
  }
}

}  // namespace

void saveHeaderHook(int16_t format, int16_t ntrks, int16_t division) { mf_put_header(format, ntrks, division); }

void saveTrackBeginHook() {
  rowEventOrdinal = 0;
  sawEndOfTrack = false;
  endOfTrackClicks = 0;
  lastWrittenClicks = 0;
  // Each track block of the table starts with its track row.
  SongDocument& doc = *saveDoc;
  trackHasRow = doc.notWrittenIndex < doc.numRows() && doc.Row(doc.notWrittenIndex).Type == TRACKNUMTYPE;
  if (trackHasRow) ++doc.notWrittenIndex;
  mf_open_track(nullptr, 0);  // in memory
  trackOpen = true;
}

void saveEventHook(int status, int metatype, const unsigned char* data, int32_t count) {
  const uint32_t now = mf_get_clicks();
  writeInsertedStrings(now, false);
  const uint32_t delta = now - lastWrittenClicks;
  if (status == 0xFF) {
    // The end of track is written when the chunk ends, after any later inserted string.
    if (metatype == 0x2F) {
      sawEndOfTrack = true;
      endOfTrackClicks = now;
      return;
    }
    const bool isText = metatype >= 0x01 && metatype <= 0x0F;
    if (isText || metatype == 0x58) {
      const int32_t ordinal = rowEventOrdinal++;
      MFRow* row = pendingRow();
      if (row && row->SourceEvent != ordinal) row = nullptr;
      if (row) ++saveDoc->notWrittenIndex;
      if (isText) {
        if (row) {
          writeRowString(*row);
          return;
        }
        // Without a row: deleted, and its delta passes on to the next event written. (Only a chunk
        // with no track row, which a song read whole never has, would copy its strings.)
        if (trackHasRow) return;
      }
    }
    mf_put_meta(delta, metatype, data, count);
  } else if (status == 0xF0) {
    mf_put_sysex(delta, data, count);
  } else if (status == 0xF7) {
    mf_put_escape(delta, data, count);
  } else {
    mf_put_midi(delta, status, status & 0x0F, data, count);
  }
  lastWrittenClicks = now;
}

void writeTailBytes(const SongDocument& doc) {
  for (unsigned char b : doc.tailBytes)
    if (mf_put_byte(b) < 0) return;
}

void saveEndOfTrackHook() {
  if (!trackOpen) return;
  writeInsertedStrings(0, true);
  // A chunk without an end-of-track event ends with its last event.
  const uint32_t end = sawEndOfTrack && endOfTrackClicks > lastWrittenClicks ? endOfTrackClicks : lastWrittenClicks;
  mf_close_track(end - lastWrittenClicks, nullptr);
  trackOpen = false;
}

// ---------------------------------------------------------------------------------------------------------

bool saveSong(TMyWindow* window, const std::string& sourcePath, const std::string& destPath) {
  // Save As never replaces the song's own file. The same file is judged by the file system too, so
  // another spelling of the path, a symbolic link or a hard link to the song is refused as well.
  struct stat src{}, dst{};
  const bool sameFile = ::stat(sourcePath.c_str(), &src) == 0 && ::stat(destPath.c_str(), &dst) == 0 &&
                        src.st_dev == dst.st_dev && src.st_ino == dst.st_ino;
  if (sourcePath == destPath || sameFile) {
    window->ErrorBox("Cannot overwrite same file");
    return false;
  }
  return writeSong(window, destPath);
}

bool makeSongBytes(SongDocument& doc, int encoding, const std::function<void(const char*)>& report) {
  HookCleaner hookCleaner;
  mf_clear_hooks();
  saveDoc = &doc;
  saveEncoding = encoding;
  saveMessage = report;
  mf_memory_output_on();  // the new song is made in memory
  Mf_fileheader = saveHeaderHook;
  Mf_trackbegin = saveTrackBeginHook;
  Mf_anyevent = saveEventHook;
  Mf_trackfinish = saveEndOfTrackHook;
  Mf_report = saveReport;
  Mf_sysexjoin = 0;  // packets are copied as they are, never joined

  lastWrittenClicks = 0;
  trackHasRow = false;
  trackOpen = false;
  doc.notWrittenIndex = 0;

  // The song as it was read at Open: the file on disk may have changed since, and plays no part.
  if (mfread_memory(doc.songBytes.data(), doc.songBytes.size()) != 0 || Mf_error) {
    mf_clear_error();
    return false;  // the message has been given
  }
  // The table was read from these same bytes, so every track block met its chunk.
  assert(doc.notWrittenIndex == doc.numRows());
  writeTailBytes(doc);
  if (Mf_error) {
    mf_clear_error();
    return false;  // the message has been given
  }
  return true;
}

bool writeSong(TMyWindow* window, const std::string& destPath) {
  namespace fs = std::filesystem;
  SongDocument& doc = window->doc;

  struct stat dst{};
  const bool destExists = ::stat(destPath.c_str(), &dst) == 0;
  // A link chosen as the destination stays a link: the file it points to receives the song.
  fs::path target = destPath;
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::canonical(target, ec);
    if (!ec) target = resolved;
  }
  if (target.filename().empty() || (destExists && (S_ISDIR(dst.st_mode) || ::access(target.c_str(), W_OK) != 0))) {
    // The box's second line names the file and, where it is known, what the system says of it.
    const int why = !destExists ? 0 : S_ISDIR(dst.st_mode) ? EISDIR : EACCES;
    ShowMessageBox(window, "Unable to create file", "MF Error", MB_OK, FileProblemLine(target.string(), why));
    return false;
  }

  if (!makeSongBytes(doc, window->WritingEncoding(), [window](const char* msg) { window->ErrorBox(msg); })) return false;
  const FileWriteResult written = writeFileKeepingIdentity(target.string(), Mf_outbuf, Mf_outlen);
  if (written.failure != FileWriteFailure::None) {
    ShowMessageBox(window, FileWriteMessage(written), "MF Error", MB_OK, target.string());
    return false;
  }
  return true;
}
