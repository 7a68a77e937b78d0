#include "Following.h"

#include "KaraokeLines.h"
#include "midifile.h"

namespace {
constexpr int16_t kText = 1;

TempoMap* g_reading = nullptr;  // the map TempoMapOf fills, while it reads
void HeaderHook(int16_t, int16_t, int16_t division) { *g_reading = TempoMap(division); }
void TempoHook(uint32_t tempo) { g_reading->Add(mf_get_clicks(), tempo); }
}  // namespace

int SungRow(const SongDocument& doc, uint32_t t) {
  const int n = doc.numRows();
  // The track a karaoke player takes its words from, as the karaoke view shows them; a song with
  // none sings every Text event of its tracks.
  int16_t type = 0;
  const int track = LyricsTrackRow(doc, &type);
  const int16_t sung = track >= 0 ? type : kText;
  const int first = track >= 0 ? track + 1 : 0;
  int best = -1;
  uint32_t bestTime = 0;
  for (int r = first; r < n; ++r) {
    const MFRow& row = doc.Row(r);
    if (track >= 0 && row.Type == TRACKNUMTYPE) break;
    if (row.Type != sung || row.Time > t) continue;
    if (sung == kText && !row.text.shown.empty() && row.text.shown[0] == '@') continue;
    if (best < 0 || row.Time >= bestTime) {
      best = r;
      bestTime = row.Time;
    }
  }
  return best;
}

TempoMap TempoMapOf(const SongDocument& doc) {
  TempoMap map(doc.cpq);
  if (doc.songBytes.empty()) return map;
  mf_clear_hooks();
  g_reading = &map;
  Mf_fileheader = HeaderHook;
  Mf_settempo = TempoHook;
  // A song that opened has read to its end before; a fault now only ends the map early.
  mfread_memory(doc.songBytes.data(), doc.songBytes.size());
  mf_clear_hooks();
  g_reading = nullptr;
  return map;
}
