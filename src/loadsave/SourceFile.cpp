#include "SourceFile.h"

#include <sys/stat.h>

#include "midifile.h"

FILE* sourceFile = nullptr;

int readSourceByte() {
  int c = getc_unlocked(sourceFile);
  return c == EOF ? -1 : c;
}

bool openSourceFile(const char* path) {
  closeSourceFile();
  sourceFile = std::fopen(path, "rb");
  if (!sourceFile) return false;
  // A folder opens here but reads as nothing: it is not a song.
  struct stat st;
  if (fstat(fileno(sourceFile), &st) != 0 || S_ISDIR(st.st_mode)) {
    closeSourceFile();
    return false;
  }
  std::setvbuf(sourceFile, nullptr, _IOFBF, 1 << 16);
  return true;
}

void closeSourceFile() {
  if (sourceFile) std::fclose(sourceFile);
  sourceFile = nullptr;
}

void clearReaderHooks() {
  Mf_getc = nullptr;
  Mf_fileheader = nullptr;
  Mf_trackbegin = nullptr;
  Mf_trackfinish = nullptr;
  Mf_deltatime = nullptr;
  Mf_noteoff = nullptr;
  Mf_noteon = nullptr;
  Mf_keypress = nullptr;
  Mf_controller = nullptr;
  Mf_bend = nullptr;
  Mf_progchange = nullptr;
  Mf_chanpress = nullptr;
  Mf_anychannel = nullptr;
  Mf_sysexmsg = nullptr;
  Mf_escape = nullptr;
  Mf_seqnumber = nullptr;
  Mf_textevent = nullptr;
  Mf_endoftrack = nullptr;
  Mf_settempo = nullptr;
  Mf_smpteoffset = nullptr;
  Mf_timesignature = nullptr;
  Mf_keysignature = nullptr;
  Mf_seqspecmeta = nullptr;
  Mf_othermeta = nullptr;
  Mf_anyevent = nullptr;
  Mf_report = nullptr;
  Mf_putc = nullptr;
}
