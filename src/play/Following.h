// Which row is being sung at a time of the song, and the song's clock, read from the document alone.
#pragma once
#include <cstdint>

#include "SongDocument.h"
#include "TempoMap.h"

// The row of the string being sung at click t: the latest string at or before t of the track the
// lyrics are taken from (a karaoke file's "Words" track, else the track with the most Lyric events;
// karaoke headers starting with '@' left out). A song with neither sings the Text events of all its
// tracks. Of strings at one time, the last in the list. -1 before the first one.
int SungRow(const SongDocument& doc, uint32_t t);

// The tempo map of the song's tempo events, from the bytes it was read from (no edit changes a tempo).
TempoMap TempoMapOf(const SongDocument& doc);
