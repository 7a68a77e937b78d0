// Find next and Replace All over a song of 100,000 lyrics, through the program offscreen: the
// match sits in the last string, so Find next reads every string before it. Aim: under 200 ms each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "Find.h"
#include "FindBar.h"
#include "GuiHarness.h"
#include "SongBuilder.h"

namespace {

using songbuilder::SongBuilder;
using songbuilder::Track;

constexpr int kRows = 100'000;

std::string MakeSong() {
  const std::string path = (std::filesystem::temp_directory_path() / "palimar-bench-find.mid").string();
  SongBuilder s;
  s.header(1, 1, 96);
  Track t;
  for (int i = 0; i < kRows; ++i) t.text(i ? 24 : 0, 5, i == kRows - 1 ? "needle" : (i % 2 ? "la la " : "Love me"));
  s.track(t.endOfTrack());
  s.writeFile(path);
  return path;
}

void BM_FindNext100kRows(benchmark::State& state) {
  Program p(MakeSong());
  auto& finder = *p.win()->finder;
  p.Command(CM_FIND);
  finder.Bar().SetFindText("needle");
  for (auto _ : state) {
    p.win()->ScrollRowIntoView(1);
    p.win()->FocusRow(1);  // from the top every time
    ProcessEvents();
    finder.FindNext(true);
    if (finder.LastFound().row != kRows) state.SkipWithError("the match was not found");
  }
}
BENCHMARK(BM_FindNext100kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ReplaceAll100kRows(benchmark::State& state) {
  Program p(MakeSong());
  auto& finder = *p.win()->finder;
  p.Command(CM_REPLACE);
  bool forth = true;
  for (auto _ : state) {
    // Back and forth, so that every round replaces 50,000 strings.
    finder.Bar().SetFindText(forth ? "Love" : "Hope");
    finder.Bar().SetReplaceText(forth ? "Hope" : "Love");
    forth = !forth;
    finder.ReplaceAll();
  }
}
BENCHMARK(BM_ReplaceAll100kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
