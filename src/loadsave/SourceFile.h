// The song file that a load or a save is reading: one stream at a time, pulled a byte at a time
// by the reader's input hook.
#pragma once
#include <cstdio>

extern FILE* sourceFile;
int readSourceByte();  // the next byte of sourceFile, or -1 at its end
bool openSourceFile(const char* path);  // binary, with a large buffer; false if it cannot be opened
void closeSourceFile();
