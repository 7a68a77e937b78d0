// How long File > Open takes: the whole program runs offscreen, the Open dialog is answered with the
// song, and each iteration lasts until the controls of the rows in sight are made, shown and the
// pending window-system events (layout, painting) are handled. Every iteration replaces the song
// opened by the one before, as a user opening songs one after the other does.
//   BM_Open200Rows          - a song of 200 rows in four tracks: the median of the repetitions is
//                             the figure to quote; the aim is under 100 ms
//   BM_OpenKaraoke/rows     - karaoke-size songs of 200 and 1,200 rows: the view makes controls only
//                             for the rows in sight, so six times the rows should cost little more
//                             (aim: the ratio of the medians at most 1.5)
//   BM_OpenTimeSignatures/n - n time signatures in one measure (aim: 160,000 / 10,000 at most 20)
//   BM_RefuseLargeNonSong   - File > Open of a 4 GB file (sparse) that is no song, chosen through "All
//                             Files": refused from its first bytes (aim: under 50 ms, and no more
//                             memory than a small file costs)
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Frame.h"
#include "Karaoke.h"
#include "Modal.h"
#include "SongBuilder.h"
#include "TMFText.h"
#include "TMyWindow.h"

namespace {

using songbuilder::SongBuilder;
using songbuilder::Track;

// Four tracks of 50 rows each (the track's own row included): names, a meter change, markers and
// lyrics between notes, as a karaoke song has them.
SongBuilder TwoHundredRowSong() {
  SongBuilder song;
  song.header(1, 4, 480);
  for (int t = 0; t < 4; ++t) {
    Track track;
    track.text(0, 3, "Track name " + std::to_string(t + 1));
    int rows = 2;  // the track's row and its name
    if (t == 0) {
      track.timeSignature(0, 4, 2).timeSignature(4 * 1920, 3, 2);
      rows += 2;
    }
    for (int i = 0; rows < 50; ++i, ++rows) {
      track.noteOn(0, t, 60 + i % 12, 90);
      track.text(240, i % 8 == 0 ? 6 : 5, "syllable " + std::to_string(i));
      track.noteOff(240, t, 60 + i % 12, 0);
    }
    song.track(track.endOfTrack());
  }
  return song;
}

// The syllables of the karaoke song of that many rows.
int SyllablesFor(int rows) { return rows - karaoke::RowCount(0); }

// One track: a 4/4 at the start, then n time signatures at the first click of measure 2, as a
// broken or hostile file may hold them. Each of them opens a new span of the map.
SongBuilder TimeSignatureSong(int n) {
  Track track;
  track.timeSignature(0, 4, 2);
  for (int i = 0; i < n; ++i) track.timeSignature(i == 0 ? 1920 : 0, 3 + i % 5, 2 + i % 2);
  return SongBuilder().header(0, 1, 480).track(track.text(960, 5, "end").endOfTrack());
}

// Answers every Open dialog with the current song, and counts the boxes: a song that opens shows none.
class OpenResponder : public TModalResponder {
public:
  int MessageBox(const TMessageBoxRequest&) override {
    ++boxes;
    return IDOK;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override { return {true, path, r.filterIndex}; }
  int ExecuteDialog(TDialog&) override { return IDCANCEL; }
  void Help(TWindow*, const std::string&, unsigned, unsigned long) override {}
  int boxes = 0;
  std::string path;
};

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("palimar-bench-load-" + name + "-" + std::to_string(::getpid()) + ".mid")).string();
}

std::string songPath;
std::map<int, std::string> karaokeSongs;        // by the number of rows
std::map<int, std::string> timeSignatureSongs;  // by the number of time signatures
std::unique_ptr<OpenResponder> responder;
std::unique_ptr<TMFText> program;

std::string largeNonSong;

long MaxResidentKilobytes() {
  struct rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void OpenSong(benchmark::State& state, const std::string& path) {
  responder->path = path;
  responder->boxes = 0;
  TFrameWindow* frame = program->GetMainWindow();
  for (auto _ : state) {
    MyMainWindow->SetFocus();
    frame->RouteCommand(24332);
    ProcessEvents();
  }
}

void BM_Open200Rows(benchmark::State& state) {
  OpenSong(state, songPath);
  if (MyMainWindow->doc.numRows() != 200 || responder->boxes != 0)
    state.SkipWithError("the song did not open with its 200 rows, or a box was shown");
  state.counters["rows"] = MyMainWindow->doc.numRows();
}
BENCHMARK(BM_Open200Rows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_OpenKaraoke(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  OpenSong(state, karaokeSongs.at(rows));
  const SongDocument& doc = MyMainWindow->doc;
  const int lastSyllable = SyllablesFor(rows) - 1;
  if (doc.numRows() != rows || responder->boxes != 0 ||
      doc.Row(karaoke::SyllableRow(lastSyllable)).text.shown != karaoke::Syllable(lastSyllable))
    state.SkipWithError("the song did not open with every row, or a box was shown");
  state.counters["rows"] = doc.numRows();
}
BENCHMARK(BM_OpenKaraoke)
    ->Arg(200)
    ->Arg(1200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

void BM_OpenTimeSignatures(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OpenSong(state, timeSignatureSongs.at(n));
  // Every time signature is a span: the first replaces the initial 4/4, the rest are appended.
  if (MyMainWindow->doc.TSMap.size() != static_cast<size_t>(n) + 1 || MyMainWindow->doc.lastMeasure != 2)
    state.SkipWithError("the time signatures did not all reach the map");
  state.counters["spans"] = static_cast<double>(MyMainWindow->doc.TSMap.size());
}
BENCHMARK(BM_OpenTimeSignatures)->Arg(10000)->Arg(160000)->Unit(benchmark::kMillisecond);

void BM_RefuseLargeNonSong(benchmark::State& state) {
  OpenSong(state, largeNonSong);
  if (responder->boxes != static_cast<int>(state.iterations()))
    state.SkipWithError("the file was not refused with one box each time");
  state.counters["maxrss_MB"] = static_cast<double>(MaxResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_RefuseLargeNonSong)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints as usual and keeps each run's processor time per iteration, by its full name, for the
// ratios in the summary (on a shared machine processor time is steadier than wall time), and the
// medians of repeated runs by their run name.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration) {
        cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
        real[run.benchmark_name()] = run.GetAdjustedRealTime();
      } else if (run.aggregate_name == "median") {
        const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
        medianCpu[name] = run.GetAdjustedCPUTime();
        medianReal[name] = run.GetAdjustedRealTime();
      }
    }
  }
  std::map<std::string, double> cpu, real, medianCpu, medianReal;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  songPath = tempPath("200");
  TwoHundredRowSong().writeFile(songPath);
  for (int rows : {200, 1200}) {
    karaokeSongs[rows] = tempPath("karaoke" + std::to_string(rows));
    karaoke::Song(SyllablesFor(rows)).writeFile(karaokeSongs[rows]);
  }
  for (int n : {10000, 160000}) {
    timeSignatureSongs[n] = tempPath("ts" + std::to_string(n));
    TimeSignatureSong(n).writeFile(timeSignatureSongs[n]);
  }
  largeNonSong = tempPath("large-non-song");
  {
    std::FILE* f = std::fopen(largeNonSong.c_str(), "wb");
    if (!f || std::fputs("RIFF", f) < 0 || std::fclose(f) != 0 || ::truncate(largeNonSong.c_str(), 4LL << 30) != 0) {
      std::fprintf(stderr, "cannot make the 4 GB file %s\n", largeNonSong.c_str());
      return 1;
    }
  }
  QApplication qt(argc, argv);
  responder = std::make_unique<OpenResponder>();
  SetModalResponder(responder.get());
  program = std::make_unique<TMFText>();
  program->InitInstance();
  program->GetMainWindow()->Widget()->resize(800, 600);
  ProcessEvents();

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const std::string open200 = "BM_Open200Rows";
  if (reporter.medianReal.count(open200))
    std::printf("\n200 rows: open in %.1f ms (median wall; the aim is under 100 ms)\n", reporter.medianReal[open200]);
  const std::string k200 = "BM_OpenKaraoke/200", k1200 = "BM_OpenKaraoke/1200";
  if (reporter.medianReal.count(k200) && reporter.medianReal.count(k1200) && reporter.medianReal[k200] > 0) {
    std::printf("karaoke songs: 200 rows open in %.1f ms, 1,200 rows in %.1f ms (median wall)\n",
                reporter.medianReal[k200], reporter.medianReal[k1200]);
    std::printf("ratio 1,200 / 200 rows: %.2f wall, %.2f cpu (the aim is at most 1.5)\n",
                reporter.medianReal[k1200] / reporter.medianReal[k200],
                reporter.medianCpu[k1200] / reporter.medianCpu[k200]);
  }
  const std::string small = "BM_OpenTimeSignatures/10000", large = "BM_OpenTimeSignatures/160000";
  if (reporter.cpu.count(small) && reporter.cpu.count(large) && reporter.cpu[small] > 0) {
    std::printf("\ntime signatures in one measure: 10,000 open in %.1f ms, 160,000 in %.1f ms (cpu)\n",
                reporter.cpu[small], reporter.cpu[large]);
    std::printf("ratio 160,000 / 10,000: %.1f cpu, %.1f wall (16 is linear; the aim is at most 20)\n",
                reporter.cpu[large] / reporter.cpu[small], reporter.real[large] / reporter.real[small]);
  }

  program.reset();
  SetModalResponder(nullptr);
  std::filesystem::remove(songPath);
  for (const auto& [rows, path] : karaokeSongs) std::filesystem::remove(path);
  for (const auto& [n, path] : timeSignatureSongs) std::filesystem::remove(path);
  std::filesystem::remove(largeNonSong);
  return 0;
}
