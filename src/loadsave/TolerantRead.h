// What Open accepts beyond the strict reader: songs that every player plays although the file layer
// refuses them. The strict reader stays the judge; this only turns such a song into bytes it accepts
// and says what it found, so the loader reads them as it reads any song and a save keeps them.
#pragma once
#include <string>
#include <vector>

struct TolerantSong {
  // The header and the declared tracks, with the status byte written out wherever running status
  // went on after a meta or system exclusive event (each such chunk's length grown to match).
  std::vector<unsigned char> bytes;
  // Everything after the last declared track: padding, or another song glued on.
  std::vector<unsigned char> tail;
  int continuedStatuses = 0;  // events read through running status continued after a meta or sysex
  int tracksBegun = 0;        // "MTrk" tags read, also when the walk stopped at a fault
};

// For a song the strict reader refused: true, with out filled, when the header and the tracks it
// declares read cleanly once bytes after the last declared track are set aside and running status
// is allowed to continue after a meta or system exclusive event, as players read it. False for any
// other fault (the strict message then stands). It reads the bytes as the strict reader would, so
// out.bytes still has to pass the strict reader.
bool ReadTolerantly(const std::vector<unsigned char>& bytes, TolerantSong& out);

// The notice Open shows, one paragraph per thing tolerated: what was found and what a save does.
std::string TolerantNotice(const TolerantSong& song);
