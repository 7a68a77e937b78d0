// How long saving the 20 MB song takes against the plain cost of its design, in one run:
//   copy        - the file layer reads the song's bytes and writes every event back, in memory and then
//                 to the file, as saving does (no program, no strings)
//   save        - saveSong of the song as loaded by the program (every string is a row, and is written
//                 back from it), through a temporary file synced to disk
//   save_nosync - the same save with the temporary file closed without waiting for the disk
// The summary prints MB/s and each time as a ratio to the copy's, wall clock and processor time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchCopy.h"
#include "BenchSong.h"
#include "Modal.h"
#include "Save.h"
#include "TMFText.h"
#include "TMyWindow.h"
#include "midifile.h"

namespace {

using namespace benchcopy;

using benchsong::Bytes;

// Both sides use the stream buffers of saving, so the ratio shows what saving adds.
constexpr size_t kStreamBuffer = 1 << 16;

struct Files : benchsong::TempSong {
  Files() : TempSong("palimar_bench_save") {}
  std::string copy = path("copy");
  std::string saved = path("new");
};

Files& files() {
  static Files f;
  return f;
}

// The song loads and saves without a box; any box shown is answered and counted, and fails the run.
class QuietResponder : public TModalResponder {
public:
  int MessageBox(const TMessageBoxRequest& r) override {
    last = r.text;
    ++boxes;
    return IDOK;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest&) override { return {}; }
  int ExecuteDialog(TDialog&) override { return IDCANCEL; }
  void Help(TWindow*, const std::string&, unsigned, unsigned long) override {}
  int boxes = 0;
  std::string last;
};

QuietResponder responder;

FILE* openStream(const std::string& path, const char* mode) { return benchcopy::openStream(path, mode, kStreamBuffer); }

void report(const char* msg) { std::fprintf(stderr, "midifile: %s\n", msg); }

void setProcessed(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files().bytes.size()));
}


void BM_copy(benchmark::State& state) {
  installCopyHooks(&report);
  Mf_getc = nullptr;
  Mf_putc = nullptr;
  for (auto _ : state) {
    FILE* const stream = openStream(files().copy, "wb");
    if (!copyInMemory(files().bytes, stream)) state.SkipWithError("copy failed");
    if (std::fclose(stream) != 0) state.SkipWithError("copy not closed");
  }
  mf_clear_hooks();
  setProcessed(state);
}

int closeWithoutSync(FILE* f) { return std::fclose(f); }

void runSave(benchmark::State& state) {
  const int boxesBefore = responder.boxes;
  for (auto _ : state)
    if (!saveSong(MyMainWindow, files().song, files().saved)) state.SkipWithError(("save failed: " + responder.last).c_str());
  if (responder.boxes != boxesBefore) state.SkipWithError(("a box was shown: " + responder.last).c_str());
  if (MyMainWindow->doc.notWrittenIndex != MyMainWindow->doc.numRows()) state.SkipWithError("strings left unwritten");
  setProcessed(state);
}

void BM_save(benchmark::State& state) { runSave(state); }

void BM_save_nosync(benchmark::State& state) {
  closeDestFile = closeWithoutSync;
  runSave(state);
  closeDestFile = closeAndSyncFile;
}

BENCHMARK(BM_copy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_save)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_save_nosync)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints as usual and keeps each benchmark's wall and processor time per iteration for the summary
// (on a busy machine the processor time is the steadier of the two).
class SummaryReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      real[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      cpu[run.run_name.function_name].push_back(run.GetAdjustedCPUTime());
    }
  }
  static double mean(const std::map<std::string, std::vector<double>>& times, const std::string& name) {
    const auto it = times.find(name);
    if (it == times.end() || it->second.empty()) return 0;
    double sum = 0;
    for (double t : it->second) sum += t;
    return sum / static_cast<double>(it->second.size());
  }
  std::map<std::string, std::vector<double>> real, cpu;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const double mb = static_cast<double>(files().bytes.size()) / 1e6;
  QApplication qt(argc, argv);
  SetModalResponder(&responder);
  auto program = std::make_unique<TMFText>();
  program->InitInstance();
  if (!MyMainWindow->LoadSong(files().song)) {
    std::fprintf(stderr, "the song could not be loaded\n");
    return 1;
  }
  if (responder.boxes != 0) {
    std::fprintf(stderr, "loading the song showed a box: %s\n", responder.last.c_str());
    return 1;
  }
  std::printf("song: %.1f MB, %d rows\n", mb, MyMainWindow->doc.numRows());

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double copy = SummaryReporter::mean(reporter.real, "BM_copy");
  const double copyCpu = SummaryReporter::mean(reporter.cpu, "BM_copy");
  if (copy > 0 && copyCpu > 0) {
    std::printf("\n%-12s %9s %8s %9s %10s %10s\n", "", "wall ms", "MB/s", "cpu ms", "wall/copy", "cpu/copy");
    for (const char* name : {"BM_copy", "BM_save", "BM_save_nosync"}) {
      const double t = SummaryReporter::mean(reporter.real, name);
      const double c = SummaryReporter::mean(reporter.cpu, name);
      if (t > 0)
        std::printf("%-12s %9.1f %8.1f %9.1f %10.2f %10.2f\n", name + 3, t, mb / t * 1e3, c, t / copy, c / copyCpu);
    }
  }
  program.reset();
  SetModalResponder(nullptr);
  return 0;
}
