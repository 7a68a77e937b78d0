// The text layer's share of opening and saving a song in a legacy encoding: judging the encoding
// from a full table's strings, reading one long string, and the bytes of a one-character change.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "DetectEncoding.h"
#include "Encodings.h"
#include "SongString.h"
#include "TextCodec.h"

namespace {

constexpr int kShiftJis = 2;

// さくら さくら やよいの空は, in Shift_JIS.
const std::string kLine = "\x82\xb3\x82\xad\x82\xe7 \x82\xb3\x82\xad\x82\xe7 \x82\xe2\x82\xe6\x82\xa2\x82\xcc\x8b\xf3\x82\xcd";

void BM_DetectFullTable(benchmark::State& state) {
  const std::vector<std::string> strings(200, kLine);  // the table's 200 rows as strings
  for (auto _ : state) benchmark::DoNotOptimize(DetectSongEncoding(strings));
}
BENCHMARK(BM_DetectFullTable)->Unit(benchmark::kMicrosecond);

std::string LongString(size_t size = 4096) {
  std::string s;
  while (s.size() < size) s += kLine;
  return s;
}

// Reading a string as opening a song does: the characters it shows.
void BM_DecodeLongString(benchmark::State& state) {
  const std::string s = LongString(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    const SongString read(s, kShiftJis);
    benchmark::DoNotOptimize(read.Shown().data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
// A lyric line, and a string of 4 MB (a song's whole text in one event).
BENCHMARK(BM_DecodeLongString)->Arg(4096)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

// Each character with the bytes it came from, which the first change of such a string reads.
void BM_CharactersWithTheirBytes(benchmark::State& state) {
  const std::string s = LongString(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(DecodeText(EncodingName(kShiftJis), s));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.size()));
}
BENCHMARK(BM_CharactersWithTheirBytes)->Arg(4 << 20)->Unit(benchmark::kMicrosecond);

// Opening a song whose one string is 4 MB of Shift_JIS: the judgement reads it in every encoding.
void BM_DetectLongString(benchmark::State& state) {
  const std::vector<std::string> strings = {"Melody", LongString(4 << 20)};
  for (auto _ : state) benchmark::DoNotOptimize(DetectSongEncoding(strings));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * strings[1].size()));
}
BENCHMARK(BM_DetectLongString)->Unit(benchmark::kMillisecond);

void BM_BytesOfOneTypedCharacter(benchmark::State& state) {
  const SongString s(LongString(), kShiftJis);
  const std::string shown = "\xE3\x81\x82" + s.Shown();  // あ typed at the start
  std::string out;
  for (auto _ : state) benchmark::DoNotOptimize(s.BytesFor(shown, kShiftJis, &out, nullptr));
}
BENCHMARK(BM_BytesOfOneTypedCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
