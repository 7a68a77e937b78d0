// How long File > Open takes for a song whose 200 rows fill the table: the whole program runs
// offscreen, the Open dialog is answered with the song, and each iteration lasts until the rows'
// controls are made, shown and the pending window-system events (layout, painting) are handled.
// Every iteration replaces the song opened by the one before, as a user opening songs one after
// the other does. The summary reports the median of the repetitions; the aim is under 100 ms.
#include <benchmark/benchmark.h>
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
#include "Modal.h"
#include "SongBuilder.h"
#include "TMFText.h"
#include "TMyWindow.h"

namespace {

using songbuilder::SongBuilder;
using songbuilder::Track;

// Four tracks of 50 rows each (the track's own row included): names, a meter change, markers and
// lyrics between notes, as a karaoke song has them.
SongBuilder FullTableSong() {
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

// One track: a 4/4 at the start, then n time signatures at the first click of measure 2, as a
// broken or hostile file may hold them. Each of them opens a new span of the map.
SongBuilder TimeSignatureSong(int n) {
  Track track;
  track.timeSignature(0, 4, 2);
  for (int i = 0; i < n; ++i) track.timeSignature(i == 0 ? 1920 : 0, 3 + i % 5, 2 + i % 2);
  return SongBuilder().header(0, 1, 480).track(track.text(960, 5, "end").endOfTrack());
}

// Answers every Open dialog with the current song, and counts the boxes: the full-table song
// shows none, a song of more rows than the table shows the one "Too many messages".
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
std::map<int, std::string> timeSignatureSongs;  // by the number of time signatures
std::unique_ptr<OpenResponder> responder;
std::unique_ptr<TMFText> program;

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

void BM_OpenFullTable(benchmark::State& state) {
  OpenSong(state, songPath);
  if (MyMainWindow->doc.numRows != MAXROWS || responder->boxes != 0)
    state.SkipWithError("the song did not fill the table, or a box was shown");
  state.counters["rows"] = MyMainWindow->doc.numRows;
}
BENCHMARK(BM_OpenFullTable)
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

// Prints as usual and keeps each run's processor time per iteration, by its full name, for the
// ratio in the summary (on a shared machine processor time is steadier than wall time).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      cpu[run.benchmark_name()] = run.GetAdjustedCPUTime();
      real[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> cpu, real;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  songPath = tempPath("full");
  FullTableSong().writeFile(songPath);
  for (int n : {10000, 160000}) {
    timeSignatureSongs[n] = tempPath("ts" + std::to_string(n));
    TimeSignatureSong(n).writeFile(timeSignatureSongs[n]);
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
  for (const auto& [n, path] : timeSignatureSongs) std::filesystem::remove(path);
  return 0;
}
