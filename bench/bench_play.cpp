// Playing, through the whole program offscreen with the player rendering nowhere (no sound card is
// needed; the samples are pulled here, as a sound device pulls them):
//   BM_OpenPlayer        - the first Play's extra work: the synthesizer made and the SoundFont loaded
//   BM_PlayToFirstSample - Play on a karaoke song of 1,000 rows, edited since it was last played (its
//                          bytes made and handed to the player), until the first block of samples
//                          (64 frames) is rendered (aim: under 100 ms)
//   BM_RenderSecond      - one second of that song's sound rendered: its time against a second of
//                          wall time is the share of a core playing takes (aim: under 20%)
//   BM_FollowTick/rows   - one tick of following (the sung row found, marked, the view moved), on
//                          1,000 and 100,000 rows; the timer ticks every 30 ms
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Frame.h"
#include "Karaoke.h"
#include "Modal.h"
#include "Play.h"
#include "Player.h"
#include "TMFText.h"
#include "TMyWindow.h"

namespace {

class Responder : public TModalResponder {
public:
  int MessageBox(const TMessageBoxRequest& r) override {
    std::fprintf(stderr, "box: %s\n%s\n", r.text.c_str(), r.detail.c_str());
    return IDOK;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override { return {true, path, r.filterIndex}; }
  int ExecuteDialog(TDialog&) override { return IDCANCEL; }
  void Help(TWindow*, const std::string&, unsigned, unsigned long) override {}
  std::string path;
};

std::unique_ptr<Responder> responder;
std::unique_ptr<TMFText> program;

std::string SongOf(int syllables) {
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("palimar-bench-play-" + std::to_string(syllables) + "-" + std::to_string(::getpid()) + ".kar"))
                               .string();
  karaoke::Song(syllables).writeFile(path);
  return path;
}

void Open(const std::string& path) {
  responder->path = path;
  program->GetMainWindow()->RouteCommand(24332);
  ProcessEvents();
}

void Render(TPlayer& player, long frames) {
  static std::vector<float> left(64), right(64);
  for (long f = 0; f < frames; f += 64) player.Render(left.data(), right.data(), 64);
}

void BM_OpenPlayer(benchmark::State& state) {
  for (auto _ : state) {
    TPlayer player;
    TPlayProblem problem;
    if (!player.Open(TPlayCommands::Setup(), &problem)) state.SkipWithError(problem.what.c_str());
  }
}
BENCHMARK(BM_OpenPlayer)->Unit(benchmark::kMillisecond);

void BM_PlayToFirstSample(benchmark::State& state) {
  const std::string path = SongOf(1000 - karaoke::RowCount(0));
  Open(path);
  TPlayCommands& play = *MyMainWindow->player;
  TMyWindow& w = *MyMainWindow;
  for (auto _ : state) {
    state.PauseTiming();
    play.Stop();
    // An edit since the last Play: the song's bytes are made again and the player reads them anew.
    w.doc.Row(karaoke::SyllableRow(10)).text.shown += "x";
    w.doc.Row(karaoke::SyllableRow(10)).text.edited = true;
    state.ResumeTiming();
    program->GetMainWindow()->RouteCommand(CM_PLAYPAUSE);
    Render(play.Player(), 64);
    if (!play.Playing()) state.SkipWithError("the song does not play");
  }
  state.counters["rows"] = w.doc.numRows();
  play.Stop();
  std::filesystem::remove(path);
}
BENCHMARK(BM_PlayToFirstSample)->Unit(benchmark::kMillisecond);

void BM_RenderSecond(benchmark::State& state) {
  const std::string path = SongOf(1000 - karaoke::RowCount(0));
  Open(path);
  TPlayCommands& play = *MyMainWindow->player;
  play.PlayFrom(0);
  for (auto _ : state) {
    if (!play.Playing()) {
      state.PauseTiming();
      play.PlayFrom(0);
      state.ResumeTiming();
    }
    Render(play.Player(), TPlayer::kSampleRate);
  }
  play.Stop();
  std::filesystem::remove(path);
}
BENCHMARK(BM_RenderSecond)->Unit(benchmark::kMillisecond);

void BM_FollowTick(benchmark::State& state) {
  const std::string path = SongOf(static_cast<int>(state.range(0)) - karaoke::RowCount(0));
  Open(path);
  TPlayCommands& play = *MyMainWindow->player;
  play.PlayFrom(0);
  for (auto _ : state) {
    state.PauseTiming();
    Render(play.Player(), 64 * 20);  // a little under 30 ms of sound
    state.ResumeTiming();
    play.Follow();
    ProcessEvents();
  }
  play.Stop();
  std::filesystem::remove(path);
}
BENCHMARK(BM_FollowTick)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  setenv("PALIMAR_AUDIO_DRIVER", "none", 1);
  QApplication app(argc, argv);
  responder = std::make_unique<Responder>();
  SetModalResponder(responder.get());
  program = std::make_unique<TMFText>();
  program->InitInstance();
  program->GetMainWindow()->Widget()->resize(800, 600);
  program->GetMainWindow()->Widget()->show();
  ProcessEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  program.reset();
  SetModalResponder(nullptr);
  return 0;
}
