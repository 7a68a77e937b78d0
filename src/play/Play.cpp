#include "Play.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Following.h"
#include "Frame.h"
#include "KaraokeView.h"
#include "Modal.h"
#include "Save.h"
#include "Settings.h"
#include "TMyWindow.h"
#include "TapTiming.h"
#include "TempoMap.h"
#include "Timer.h"
#include "midifile.h"

namespace {

constexpr const char* kSoundFontKey = "Play/soundFont";
constexpr int kFollowMs = 30;  // the mark is due within this of its string's time
constexpr int kRowsAhead = 2;  // rows kept in sight after the one being sung

std::string Environment(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// The song's position as the player has it, in the song's own clicks whatever the speed.
class PlayerClock : public TSongClock {
public:
  explicit PlayerClock(const TPlayer& player) : player_(player) {}
  int64_t NowClicks() const override { return player_.Position(); }

private:
  const TPlayer& player_;
};

}  // namespace

TPlayCommands::TPlayCommands(TMyWindow& window, TFrameWindow& frame, TStatic* timeLabel)
    : window_(window), frame_(frame), timeLabel_(timeLabel),
      clock_(std::make_unique<PlayerClock>(player_)),
      timer_(std::make_unique<TTimer>(kFollowMs, [this] { Follow(); })) {}

void TPlayCommands::UpdateMenu() {
  frame_.CheckMenuItem(CM_SPEED100, speedPercent_ == 100);
  frame_.CheckMenuItem(CM_SPEED75, speedPercent_ == 75);
  frame_.CheckMenuItem(CM_SPEED50, speedPercent_ == 50);
}

TPlayCommands::~TPlayCommands() = default;

std::string TPlayCommands::SoundFontPath() {
  if (std::string env = Environment("PALIMAR_SOUNDFONT"); !env.empty()) return env;
  if (std::string chosen = ReadSettingString(kSoundFontKey); !chosen.empty()) return chosen;
  return kDefaultSoundFont;
}

TPlayerSetup TPlayCommands::Setup() {
  TPlayerSetup setup;
  setup.soundFont = SoundFontPath();
  setup.driver = Environment("PALIMAR_AUDIO_DRIVER");
  setup.audioFile = Environment("PALIMAR_AUDIO_FILE");
  return setup;
}

bool TPlayCommands::Command(int id) {
  switch (id) {
    case CM_PLAYPAUSE: PlayPause(); return true;
    case CM_PLAYFROMROW: PlayFromChosenRow(); return true;
    case CM_PLAYSTOP: Stop(); return true;
    case CM_SOUNDFONT: ChooseSoundFont(); return true;
    case CM_TAPTIMING: TapTiming(); return true;
    case CM_SPEED100: SetSpeedPercent(100); return true;
    case CM_SPEED75: SetSpeedPercent(75); return true;
    case CM_SPEED50: SetSpeedPercent(50); return true;
    default: return false;
  }
}

// ---------------------------------------------------------------- the commands

void TPlayCommands::PlayPause() {
  if (player_.Playing()) {
    player_.Pause();
    timer_->Stop();
    return;
  }
  PlayFrom(player_.Position());
}

void TPlayCommands::PlayFromChosenRow() {
  if (!window_.SongOpenOrSay()) return;
  const int r = window_.FindFocusedRow(TWindow::GetFocus());
  if (r >= window_.doc.numRows()) {
    window_.ErrorBox("Click on a text string or a track");
    return;
  }
  PlayFrom(window_.doc.Row(r).Time);
}

void TPlayCommands::Stop() {
  player_.Stop();
  timer_->Stop();
  Mark(-1);
  if (window_.karaoke) window_.karaoke->SetSungTime(-1);
  if (window_.tapRun) window_.tapRun->End();
}

void TPlayCommands::TapTiming() {
  if (window_.tapRun && window_.tapRun->Running()) {
    // No string left: the run is over, and the song plays on.
    if (!window_.tapRun->Tap()) window_.tapRun->End();
    return;
  }
  std::unique_ptr<TTapRun> run = StartTapRun(window_, *clock_);
  if (!run) return;
  const int first = run->NextRow();
  if (first < 0 || !PlayFrom(window_.doc.Row(first).Time)) return;
  window_.tapRun = std::move(run);
}

void TPlayCommands::SetSpeedPercent(int percent) {
  speedPercent_ = percent;
  player_.SetSpeed(percent / 100.0);
  UpdateMenu();
}

void TPlayCommands::ChooseSoundFont() {
  const std::string current = SoundFontPath();
  const size_t slash = current.find_last_of('/');
  TFileDialogRequest request{false, "SoundFont", slash == std::string::npos ? std::string() : current.substr(0, slash),
                             {{"SoundFonts", "*.sf2;*.sf3"}, {"All Files", "*.*"}}, 1,
                             slash == std::string::npos ? current : current.substr(slash + 1),
                             OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY};
  const TFileDialogResult chosen = RunFileDialog(request);
  if (!chosen.ok) return;
  WriteSettingString(kSoundFontKey, chosen.path);
  // Tried at once, so that a file that is no SoundFont is said now and not at the next Play.
  const bool wasPlaying = player_.Playing();
  const uint32_t at = player_.Position();
  Stop();
  player_.Close();
  Allow();
  if (Ready() && wasPlaying) PlayFrom(at);
}

// ---------------------------------------------------------------- playing

bool TPlayCommands::Playing() const { return player_.Playing(); }

uint32_t TPlayCommands::PositionClicks() const { return player_.Position(); }

bool TPlayCommands::PlayFrom(uint32_t clicks) {
  if (!window_.SongOpenOrSay()) return false;
  if (!Ready() || !FeedSong()) return false;
  player_.PlayFrom(clicks);
  // The typing rule starts afresh: what was typed before Play holds nothing.
  typedEdit_ = nullptr;
  Follow();
  timer_->Start();
  return true;
}

bool TPlayCommands::Ready() {
  if (refused_) return false;
  if (player_.IsOpen()) return true;
  TPlayProblem problem;
  if (player_.Open(Setup(), &problem)) {
    player_.SetSpeed(speedPercent_ / 100.0);
    return true;
  }
  Refuse(problem);
  return false;
}

bool TPlayCommands::FeedSong() {
  std::string message;
  if (!makeSongBytes(window_.doc, window_.WritingEncoding(), [&message](const char* m) {
        if (message.empty()) message = m;
      })) {
    window_.ErrorBox(message);
    return false;
  }
  std::vector<unsigned char> bytes(Mf_outbuf, Mf_outbuf + Mf_outlen);
  // Unchanged since it was handed over: the player keeps its place in it.
  if (bytes == player_.SongBytes()) return true;
  if (!player_.Load(std::move(bytes))) {
    window_.ErrorBox("The player cannot read the song");
    return false;
  }
  return true;
}

void TPlayCommands::Refuse(const TPlayProblem& problem) {
  refused_ = true;
  for (int id : {CM_PLAYPAUSE, CM_PLAYFROMROW, CM_PLAYSTOP}) {
    frame_.EnableMenuItem(id, false);
    frame_.SetMenuItemTip(id, problem.what);
  }
  ShowMessageBox(&window_, problem.what, "No Sound", MB_OK | MB_ICONEXCLAMATION, problem.remedy);
}

void TPlayCommands::Allow() {
  refused_ = false;
  for (int id : {CM_PLAYPAUSE, CM_PLAYFROMROW, CM_PLAYSTOP}) {
    frame_.EnableMenuItem(id, true);
    frame_.SetMenuItemTip(id, "");
  }
}

// ---------------------------------------------------------------- following

void TPlayCommands::Follow() {
  if (!player_.Playing()) {
    // The song has played to its end and rung out (a pause stops the timer itself): the next Play
    // starts it again.
    Stop();
    return;
  }
  const int row = ::SungRow(window_.doc, player_.Position());
  Mark(row);
  if (window_.karaoke) window_.karaoke->SetSungTime(player_.Position());
  if (UserTyping() || row < 0) return;
  // A few rows after the sung one stay in sight, so that the singer sees what comes. Most ticks find
  // them in sight already, and the view is left alone.
  const int ahead = std::min(row + kRowsAhead, window_.doc.numRows() - 1);
  const long top = window_.Scroller->YPos;
  if (row >= top && ahead < top + window_.RowsInView()) return;
  window_.ScrollRowIntoView(ahead);
  window_.ScrollRowIntoView(row);
}

bool TPlayCommands::UserTyping() const {
  return typedEdit_ && TWindow::IsAlive(typedEdit_) && TWindow::GetFocus() == typedEdit_;
}

void TPlayCommands::StringTyped(int r) {
  if (!player_.Playing()) return;
  typedEdit_ = window_.EditOf(r);
  // The string being typed into comes back into sight if following had taken the view from it.
  if (typedEdit_) window_.ScrollRowIntoView(r);
}

void TPlayCommands::Mark(int row) {
  // Rows put in or taken out move the mark with them: the window knows where it is now.
  if (row != window_.MarkedRow()) window_.MarkRow(row);
}

// ---------------------------------------------------------------- the chosen row's time

void TPlayCommands::RowChosen(int r) {
  // Typing held the view on its string only while the focus stays there.
  if (typedEdit_ && TWindow::GetFocus() != typedEdit_) typedEdit_ = nullptr;
  if (!timeLabel_ || !tempo_ || r < 0 || r >= window_.doc.numRows()) return;
  timeLabel_->SetWindowText("Time " + FormatSongTime(tempo_->SecondsAt(window_.doc.Row(r).Time)));
}

void TPlayCommands::SongShown() {
  Stop();
  // Read here, once the song is in and no read or save is under way: the focus can move in the
  // middle of one (a box given back the focus), and the reader's hooks are the one reader's.
  tempo_ = std::make_unique<TempoMap>(TempoMapOf(window_.doc));
  if (timeLabel_) timeLabel_->SetWindowText("");
}
