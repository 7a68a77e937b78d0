// The view on songs far larger than the window, through the whole program offscreen, with its frame
// shown and active so that keys go where a user's would. Each figure is timed until the pending
// window-system events (layout, painting) are handled, as the user sees the result.
//   BM_Open100kRows           - File > Open of a karaoke-size song of 100,000 rows (aim: median under
//                               300 ms), and how much more resident memory the program holds then
//                               than with its empty window (aim: under 100 MB)
//   BM_CtrlEnd100kRows        - Ctrl+End pressed in the first syllable's edit of that song: the last
//                               row is shown and focused (aim: under 16 ms)
//   BM_Type100kRows           - one character typed into the last row's edit (aim: under 16 ms)
//   BM_OpenLongLyric/MB       - File > Open of a small song holding one lyric of 4 (aim: under
//                               300 ms) or 20 MB (no aim)
//   BM_DownIntoLongLyric      - Down from the row above the 4 MB lyric: the view scrolls one row and
//                               the lyric's row, which shows the string's beginning, takes the focus
//   BM_TypeBesideLongLyric    - one character typed into the short lyric below the 4 MB one, with it
//                               on screen (aim: under 50 ms)
//   BM_TypeInLongLyric        - one character typed in the larger editor that Enter opens on the
//                               4 MB lyric, showing its first part (aim: under 50 ms)
//   BM_LongLyricEditorOpenAndOk - Enter until that editor shows, and OK with one character changed
//                               until the document and the row have the new string (no aim)
//   BM_IdleOnLyric/1          - the program's event loop for 2 s with the 20 MB lyric focused and
//                               nothing typed: processor time of the whole process against wall time
//                               (aim: under 1% of a core); /0: a short lyric focused, for comparison
// Keys and typed characters are timed one by one; the key or keys that put the view back for the next
// one are not. The summary at the end prints each figure against its aim.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "Frame.h"
#include "Karaoke.h"
#include "LongTextEditor.h"
#include "Modal.h"
#include "SongBuilder.h"
#include "TMFText.h"
#include "TMyWindow.h"

namespace {

using songbuilder::SongBuilder;
using songbuilder::Track;
using Clock = std::chrono::steady_clock;

constexpr int kManyRows = 100000;
constexpr int kLongLyricMB[] = {4, 20};
constexpr int kSyllablesAround = 30;  // short lyrics before the long one, and as many after it

// A small song whose "Words" track holds, after 30 short lyrics, one lyric of `bytes` bytes of
// text in lines, as a whole song's words pasted into one event are, and then 30 short lyrics more.
SongBuilder LongLyricSong(size_t bytes) {
  static const char* const lines[] = {"Row, row, row your boat, gently down the stream\r",
                                      "Merrily, merrily, merrily, merrily, life is but a dream\r",
                                      "Twinkle, twinkle, little star, how I wonder what you are\r"};
  std::string lyric;
  lyric.reserve(bytes + 64);
  for (int k = 0; lyric.size() < bytes; ++k) lyric += lines[k % 3];
  lyric.resize(bytes);
  Track conductor;
  conductor.text(0, 3, "Long Lyric").timeSignature(0, 4, 2).tempo(0, 500000).endOfTrack(0);
  Track words;
  words.text(0, 3, "Words");
  uint32_t at = 0;
  for (int n = 0; n < 2 * kSyllablesAround; ++n) {
    const uint32_t t = karaoke::SyllableTime(n);
    words.text(t - at, 5, "la" + std::to_string(n) + " ");
    at = t;
    if (n == kSyllablesAround - 1) {
      words.text(karaoke::kDivision / 4, 5, lyric);
      at += karaoke::kDivision / 4;
    }
  }
  words.endOfTrack(0);
  return SongBuilder().header(1, 2, karaoke::kDivision).track(conductor).track(words);
}

// Answers every Open dialog with the current song and counts the boxes: the songs here open without one.
class OpenResponder : public TModalResponder {
public:
  int MessageBox(const TMessageBoxRequest& r) override {
    ++boxes;
    lastBox = r.text;
    return IDOK;
  }
  TFileDialogResult FileDialog(const TFileDialogRequest& r) override { return {true, path, r.filterIndex}; }
  int ExecuteDialog(TDialog&) override { return IDCANCEL; }
  void Help(TWindow*, const std::string&, unsigned, unsigned long) override {}
  // The larger editor of a long string: what a benchmark puts here plays the user in it.
  bool EditText(const TTextEditRequest& r, std::string* text) override { return editText ? editText(r, text) : false; }
  std::function<bool(const TTextEditRequest&, std::string*)> editText;
  int boxes = 0;
  std::string lastBox;
  std::string path;
};

std::string tempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("palimar-bench-view-" + name + "-" + std::to_string(::getpid()) + ".mid")).string();
}

std::string manyRowsPath;
std::map<int, std::string> longLyricPaths;  // by megabytes
std::unique_ptr<OpenResponder> responder;
std::unique_ptr<TMFText> program;

// ---- what the summary prints besides the benchmarks' own times
long emptyWindowRssKb = 0;          // the program with its window and no song
long firstOpenRssKb = 0;            // after the first open of the 100,000-row song
long lastOpenRssKb = 0;             // after the last of them
double idleCpuShare = -1;           // of one core, with the 20 MB lyric focused
double idleShortCpuShare = -1;      // the same with a short lyric of that song focused

// The resident set of this process, in kB, from /proc/self/status; 0 when it cannot be read.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

double ProcessCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

TMyWindow& Win() { return *MyMainWindow; }

// File > Open of the song; the caller checks what was opened.
void Open(const std::string& path) {
  responder->path = path;
  MyMainWindow->SetFocus();
  program->GetMainWindow()->RouteCommand(24332);
  ProcessEvents();
}

// Opens the song unless it is open already, outside any timing.
bool EnsureOpen(const std::string& path) {
  if (Win().doc.fileName != path) Open(path);
  return Win().doc.fileName == path && responder->boxes == 0;
}

// Skips the run, naming the last box shown, if any, as the likely cause.
void Fail(benchmark::State& state, const std::string& why) {
  state.SkipWithError((responder->boxes ? why + " (box: " + responder->lastBox + ")" : why).c_str());
}

// The row whose control has the keyboard focus, or numRows.
int FocusedRow() { return Win().FindFocusedRow(TWindow::GetFocus()); }

QWidget* FocusedWidget() {
  TWindow* focus = TWindow::GetFocus();
  return focus ? focus->Widget() : nullptr;
}

void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  if (QWidget* w = FocusedWidget()) QTest::keyClick(w, key, modifiers);
  ProcessEvents();
}

// A character typed as a keyboard sends it: a key press carrying its text.
void TypeCharacter(QChar ch, QWidget* into = nullptr) {
  if (QWidget* w = into ? into : FocusedWidget()) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(w, &press);
    QApplication::sendEvent(w, &release);
  }
  ProcessEvents();
}

// Runs f with the clock going, as the iteration's time.
template <typename F>
void Timed(benchmark::State& state, F f) {
  const auto start = Clock::now();
  f();
  state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
}

// The row of the song's long lyric, or -1.
int LongLyricRow() {
  for (int r = 0; r < Win().doc.numRows(); ++r)
    if (Win().doc.Row(r).text.shown.size() > kLongString) return r;
  return -1;
}

// ---------------------------------------------------------------- 100,000 rows

void BM_Open100kRows(benchmark::State& state) {
  responder->boxes = 0;
  responder->path = manyRowsPath;
  TFrameWindow* frame = program->GetMainWindow();
  for (auto _ : state) {
    MyMainWindow->SetFocus();
    frame->RouteCommand(24332);
    ProcessEvents();
    if (firstOpenRssKb == 0) firstOpenRssKb = ResidentKb();
  }
  lastOpenRssKb = ResidentKb();
  const int last = karaoke::SyllableRow(kManyRows - karaoke::RowCount(0) - 1);
  if (Win().doc.numRows() != kManyRows || responder->boxes != 0 ||
      Win().doc.Row(last).text.shown != karaoke::Syllable(kManyRows - karaoke::RowCount(0) - 1))
    Fail(state, "the song did not open with every row, or a box was shown");
  state.counters["rows"] = Win().doc.numRows();
}
// Registered first: the memory it reports is measured against the empty window, before any other
// song has been opened.
BENCHMARK(BM_Open100kRows)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(9)->ReportAggregatesOnly(true);

void BM_CtrlEnd100kRows(benchmark::State& state) {
  if (!EnsureOpen(manyRowsPath)) return Fail(state, "the song did not open");
  const int first = karaoke::SyllableRow(0), last = Win().doc.numRows() - 1;
  Win().FocusRow(first);
  ProcessEvents();
  for (auto _ : state) {
    Timed(state, [] { Key(Qt::Key_End, Qt::ControlModifier); });
    if (FocusedRow() != last || !Win().EditOf(last)) return state.SkipWithError("Ctrl+End did not reach the last row");
    Win().FocusRow(first);
    ProcessEvents();
    if (FocusedRow() != first) return state.SkipWithError("the first syllable did not take the focus again");
  }
}
BENCHMARK(BM_CtrlEnd100kRows)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Each character is taken back by Backspace, untimed, so that every one is typed into the same string.
void TypeAndTakeBack(benchmark::State& state, int row) {
  TStrEdit* edit = Win().EditOf(row);
  if (FocusedRow() != row || !edit) return state.SkipWithError("the row to type into is not focused");
  const std::string before = Win().doc.Row(row).text.shown;
  for (auto _ : state) {
    Timed(state, [] { TypeCharacter(QChar('x')); });
    if (Win().doc.Row(row).text.shown.size() != before.size() + 1)
      return state.SkipWithError("the character did not reach the document");
    Key(Qt::Key_Backspace);
  }
  if (Win().doc.Row(row).text.shown != before) return state.SkipWithError("Backspace did not take the characters back");
  // The typing is one step; undone, the song is unchanged again and the next Open asks nothing.
  program->GetMainWindow()->RouteCommand(CM_EDITUNDO);
  ProcessEvents();
  if (Win().doc.modified) state.SkipWithError("Edit > Undo left the song changed");
}

void BM_Type100kRows(benchmark::State& state) {
  if (!EnsureOpen(manyRowsPath)) return Fail(state, "the song did not open");
  const int last = Win().doc.numRows() - 1;
  Win().FocusRow(last);
  ProcessEvents();
  Key(Qt::Key_End);  // the caret after the string's last character
  TypeAndTakeBack(state, last);
}
BENCHMARK(BM_Type100kRows)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(9)->ReportAggregatesOnly(true);

// ---------------------------------------------------------------- one long lyric

void BM_OpenLongLyric(benchmark::State& state) {
  const int mb = static_cast<int>(state.range(0));
  responder->boxes = 0;
  responder->path = longLyricPaths.at(mb);
  TFrameWindow* frame = program->GetMainWindow();
  for (auto _ : state) {
    MyMainWindow->SetFocus();
    frame->RouteCommand(24332);
    ProcessEvents();
  }
  const int row = LongLyricRow();
  if (responder->boxes != 0 || row < 0 || Win().doc.Row(row).text.shown.size() != static_cast<size_t>(mb) << 20)
    Fail(state, "the song did not open with its long lyric, or a box was shown");
}
BENCHMARK(BM_OpenLongLyric)
    ->Arg(4)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_DownIntoLongLyric(benchmark::State& state) {
  if (!EnsureOpen(longLyricPaths.at(4))) return Fail(state, "the song did not open");
  const int row = LongLyricRow();
  // From the top, the row above the lyric is brought in at the bottom of the view: Down scrolls.
  auto start = [row] {
    Win().FocusRow(karaoke::kWordsTrackRow + 1);
    Win().FocusRow(row - 1);
    ProcessEvents();
  };
  start();
  if (row < Win().Scroller->YPos + Win().RowsInView())
    return state.SkipWithError("the long lyric is in sight before Down is pressed");
  for (auto _ : state) {
    Timed(state, [] { Key(Qt::Key_Down); });
    if (FocusedRow() != row || !Win().EditOf(row) || Win().EditOf(row)->ShowsWhole())
      return state.SkipWithError("the long lyric's row did not take the focus");
    start();
  }
}
BENCHMARK(BM_DownIntoLongLyric)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_TypeBesideLongLyric(benchmark::State& state) {
  if (!EnsureOpen(longLyricPaths.at(4))) return Fail(state, "the song did not open");
  const int row = LongLyricRow() + 1;
  Win().FocusRow(row);
  ProcessEvents();
  Key(Qt::Key_End);
  if (!Win().EditOf(row - 1)) return state.SkipWithError("the long lyric is not on screen");
  TypeAndTakeBack(state, row);
}
BENCHMARK(BM_TypeBesideLongLyric)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The larger editor as the program runs it, but shown without a modal loop of its own so that the
// benchmark can act in it: `act` plays the user, and its result is the editor's (true: OK).
bool InEditor(const TTextEditRequest& r, std::string* text, const std::function<bool(PLongTextEditor&)>& act) {
  PLongTextEditor editor(program->GetMainWindow()->Widget(), QString::fromStdString(r.caption),
                         QString::fromStdString(r.text));
  editor.show();
  QApplication::setActiveWindow(&editor);
  (void)QTest::qWaitForWindowActive(&editor);
  ProcessEvents();
  if (!act(editor)) return false;
  const QByteArray bytes = editor.Text().toUtf8();
  text->assign(bytes.constData(), static_cast<size_t>(bytes.size()));
  return true;
}

// Enter in the 4 MB lyric's row opens the larger editor on the lyric's first part; each character
// is typed there, at the start of the part, and taken back by Backspace. The editor is cancelled.
void BM_TypeInLongLyric(benchmark::State& state) {
  if (!EnsureOpen(longLyricPaths.at(4))) return Fail(state, "the song did not open");
  const int row = LongLyricRow();
  Win().FocusRow(row);
  ProcessEvents();
  bool opened = false;
  responder->editText = [&](const TTextEditRequest& r, std::string* text) {
    return InEditor(r, text, [&](PLongTextEditor& editor) {
      opened = true;
      QWidget* typing = editor.Editor();
      const QString before = editor.Editor()->toPlainText();
      for (auto _ : state) {
        Timed(state, [typing] { TypeCharacter(QChar('x'), typing); });
        if (editor.Editor()->toPlainText().size() != before.size() + 1) {
          state.SkipWithError("the character did not reach the editor");
          break;
        }
        QTest::keyClick(typing, Qt::Key_Backspace);
      }
      if (editor.Editor()->toPlainText() != before) state.SkipWithError("Backspace did not take the characters back");
      state.counters["part_units"] = static_cast<double>(before.size());
      state.counters["parts"] = editor.PartCount();
      return false;
    });
  };
  Key(Qt::Key_Return);
  responder->editText = nullptr;
  if (!opened) state.SkipWithError("Enter did not open the larger editor");
  if (Win().doc.modified) state.SkipWithError("the song changed although the editor was cancelled");
}
BENCHMARK(BM_TypeInLongLyric)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(9)->ReportAggregatesOnly(true);

// What the larger editor adds around the typing: Enter until the editor shows the lyric's first
// part (counter open_ms), and OK, with one character changed, until the document holds the new
// 4 MB string and its row shows it (counter ok_ms). The time is their sum; Edit > Undo, untimed,
// puts the lyric back for the next iteration.
void BM_LongLyricEditorOpenAndOk(benchmark::State& state) {
  if (!EnsureOpen(longLyricPaths.at(4))) return Fail(state, "the song did not open");
  const int row = LongLyricRow();
  const std::string before = Win().doc.Row(row).text.shown;
  Clock::time_point enter, shown, ok;
  double openSeconds = 0, okSeconds = 0;
  responder->editText = [&](const TTextEditRequest& r, std::string* text) {
    return InEditor(r, text, [&](PLongTextEditor& editor) {
      shown = Clock::now();
      TypeCharacter(QChar('x'), editor.Editor());
      ok = Clock::now();
      return true;
    });
  };
  for (auto _ : state) {
    Win().FocusRow(row);
    ProcessEvents();
    enter = Clock::now();
    Key(Qt::Key_Return);
    const auto done = Clock::now();
    if (Win().doc.Row(row).text.shown != "x" + before) {
      state.SkipWithError("OK did not put the changed lyric in the document");
      break;
    }
    const double open = std::chrono::duration<double>(shown - enter).count();
    const double accept = std::chrono::duration<double>(done - ok).count();
    openSeconds += open;
    okSeconds += accept;
    state.SetIterationTime(open + accept);
    program->GetMainWindow()->RouteCommand(CM_EDITUNDO);
    ProcessEvents();
    if (Win().doc.modified || Win().doc.Row(row).text.shown != before) {
      state.SkipWithError("Edit > Undo did not put the lyric back");
      break;
    }
  }
  responder->editText = nullptr;
  if (state.iterations() > 0) {
    state.counters["open_ms"] = openSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["ok_ms"] = okSeconds * 1e3 / static_cast<double>(state.iterations());
  }
}
BENCHMARK(BM_LongLyricEditorOpenAndOk)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Arg 1: the 20 MB lyric's row focused (the aim). Arg 0: the short lyric below it focused instead, for
// comparison: its caret blinks, which the measure must see.
void BM_IdleOnLyric(benchmark::State& state) {
  if (!EnsureOpen(longLyricPaths.at(20))) return Fail(state, "the song did not open");
  const bool longOne = state.range(0) == 1;
  const int row = LongLyricRow() + (longOne ? 0 : 1);
  Win().FocusRow(row);
  ProcessEvents();
  if (FocusedRow() != row || !Win().EditOf(row)->Widget()->hasFocus() ||
      Win().EditOf(row)->ShowsWhole() == longOne)
    return state.SkipWithError("the lyric's row did not take the focus");
  // What opening and focusing left pending is done before the clock starts.
  QEventLoop settle;
  QTimer::singleShot(300, &settle, &QEventLoop::quit);
  settle.exec();
  double share = 0;
  for (auto _ : state) {
    QEventLoop loop;
    const double cpuBefore = ProcessCpuSeconds();
    const auto wallBefore = Clock::now();
    QTimer::singleShot(2000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double wall = std::chrono::duration<double>(Clock::now() - wallBefore).count();
    share = (ProcessCpuSeconds() - cpuBefore) / wall;
    state.SetIterationTime(wall);
  }
  (longOne ? idleCpuShare : idleShortCpuShare) = share;
  state.counters["cpu_percent"] = share * 100;
}
BENCHMARK(BM_IdleOnLyric)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Prints as usual and keeps the median wall time of every repeated benchmark, by its name.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        median[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
            run.GetAdjustedRealTime();
  }
  // "-" for a benchmark that did not run (filtered out, or failed).
  std::string Ms(const std::string& name) const {
    const auto it = median.find(name);
    if (it == median.end()) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", it->second);
    return text;
  }
  std::map<std::string, double> median;
};

std::string Mb(long kb) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(kb) / 1024);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  manyRowsPath = tempPath("rows");
  karaoke::Song(kManyRows - karaoke::RowCount(0)).writeFile(manyRowsPath);
  for (int mb : kLongLyricMB) {
    longLyricPaths[mb] = tempPath("lyric" + std::to_string(mb));
    LongLyricSong(static_cast<size_t>(mb) << 20).writeFile(longLyricPaths[mb]);
  }
  QApplication qt(argc, argv);
  responder = std::make_unique<OpenResponder>();
  SetModalResponder(responder.get());
  program = std::make_unique<TMFText>();
  program->InitInstance();
  QWidget* top = program->GetMainWindow()->Widget();
  top->resize(800, 600);
  top->show();
  top->activateWindow();
  QApplication::setActiveWindow(top);
  (void)QTest::qWaitForWindowActive(top);
  ProcessEvents();
  emptyWindowRssKb = ResidentKb();

  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-52s %12s   %s\n", "figure", "measured", "aim");
  auto line = [](const char* what, const std::string& measured, const char* aim) {
    std::printf("%-56s %12s   %s\n", what, measured.c_str(), aim);
  };
  line("open 100,000 rows (median)", reporter.Ms("BM_Open100kRows"), "under 300 ms");
  if (firstOpenRssKb > 0) {
    line("  resident memory over the empty window, 1st open", Mb(firstOpenRssKb - emptyWindowRssKb), "under 100 MB");
    line("  the same after the last of the repeated opens", Mb(lastOpenRssKb - emptyWindowRssKb), "under 100 MB");
  }
  line("Ctrl+End at 100,000 rows (median)", reporter.Ms("BM_CtrlEnd100kRows"), "under 16 ms");
  line("one character typed at 100,000 rows (median)", reporter.Ms("BM_Type100kRows"), "under 16 ms");
  line("open a song with a 4 MB lyric (median)", reporter.Ms("BM_OpenLongLyric/4"), "under 300 ms");
  line("open a song with a 20 MB lyric (median)", reporter.Ms("BM_OpenLongLyric/20"), "no aim");
  line("Down into the 4 MB lyric's row (median)", reporter.Ms("BM_DownIntoLongLyric"), "no aim (a frame: 16 ms)");
  line("one character typed beside the 4 MB lyric (median)", reporter.Ms("BM_TypeBesideLongLyric"), "under 50 ms");
  line("one character typed in the 4 MB lyric's editor (median)", reporter.Ms("BM_TypeInLongLyric"), "under 50 ms");
  line("  its editor: Enter until shown, and OK (median)", reporter.Ms("BM_LongLyricEditorOpenAndOk"), "no aim");
  auto percent = [](double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f %%", share * 100);
    return share < 0 ? std::string("-") : std::string(text);
  };
  line("idle 2 s, 20 MB lyric focused: cpu of one core", percent(idleCpuShare), "under 1 %");
  line("  the same with a short lyric focused", percent(idleShortCpuShare), "no aim (its caret blinks)");
  double load[3] = {};
  if (getloadavg(load, 3) == 3) std::printf("(load average at the end: %.2f %.2f %.2f)\n", load[0], load[1], load[2]);

  program.reset();
  SetModalResponder(nullptr);
  std::filesystem::remove(manyRowsPath);
  for (const auto& [mb, path] : longLyricPaths) std::filesystem::remove(path);
  return 0;
}
