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
#include <memory>
#include <string>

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

// Answers every Open dialog with the song, and counts the boxes that should never appear.
class OpenResponder : public TModalResponder {
public:
  explicit OpenResponder(std::string path) : path_(std::move(path)) {}
  int MessageBox(const TMessageBoxRequest&) override {
    ++boxes;
    return IDOK;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override { return {true, path_, r.filterIndex}; }
  int ExecuteDialog(TDialog&) override { return IDCANCEL; }
  void Help(TWindow*, const std::string&, unsigned, unsigned long) override {}
  int boxes = 0;

private:
  std::string path_;
};

std::string songPath;
std::unique_ptr<OpenResponder> responder;
std::unique_ptr<TMFText> program;

void BM_OpenFullTable(benchmark::State& state) {
  TFrameWindow* frame = program->GetMainWindow();
  for (auto _ : state) {
    MyMainWindow->SetFocus();
    frame->RouteCommand(24332);
    ProcessEvents();
  }
  if (MyMainWindow->doc.numRows != MAXROWS || responder->boxes != 0)
    state.SkipWithError("the song did not fill the table, or a box was shown");
  state.counters["rows"] = MyMainWindow->doc.numRows;
}
BENCHMARK(BM_OpenFullTable)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  songPath = (std::filesystem::temp_directory_path() /
              ("palimar-bench-load-" + std::to_string(::getpid()) + ".mid")).string();
  FullTableSong().writeFile(songPath);
  QApplication qt(argc, argv);
  responder = std::make_unique<OpenResponder>(songPath);
  SetModalResponder(responder.get());
  program = std::make_unique<TMFText>();
  program->InitInstance();
  program->GetMainWindow()->Widget()->resize(800, 600);
  ProcessEvents();

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  program.reset();
  SetModalResponder(nullptr);
  std::filesystem::remove(songPath);
  return 0;
}
