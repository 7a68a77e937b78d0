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

