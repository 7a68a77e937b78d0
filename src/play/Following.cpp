#include "Following.h"

#include "midifile.h"

namespace {
constexpr int16_t kText = 1, kLyric = 5;

TempoMap* g_reading = nullptr;  // the map TempoMapOf fills, while it reads
void HeaderHook(int16_t, int16_t, int16_t division) { *g_reading = TempoMap(division); }
void TempoHook(uint32_t tempo) { g_reading->Add(mf_get_clicks(), tempo); }
}  // namespace

int SungRow(const SongDocument& doc, uint32_t t) {
  const int n = doc.numRows();
  bool anyLyric = false;
  for (int r = 0; r < n && !anyLyric; ++r) anyLyric = doc.Row(r).Type == kLyric;
  const int16_t sung = anyLyric ? kLyric : kText;
  int best = -1;
  uint32_t bestTime = 0;
  for (int r = 0; r < n; ++r) {
    const MFRow& row = doc.Row(r);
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
