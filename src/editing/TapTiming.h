// Tap timing: while the song plays, each tap gives the next string of a track the time being played.
// A run starts at a chosen string and takes the strings of its track from there on, in the order they
// had when it began, one a tap; each is moved to its new place as Move To moves a string. The whole run
// is one step of Undo. The times come from a clock that tells the song's own clicks, so a song played
// slower for careful tapping gives the same times.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

class TMyWindow;
class TMoveStep;

// Play > Tap Timing's command id; the commands of the Play menu (400 to 429) leave a run going.
constexpr int CM_TAPTIMING = 411;
constexpr int CM_PLAYFIRST = 400, CM_PLAYLAST = 429;

// Where the song is now, in clicks from its start (a player's position; a script in tests).
struct TSongClock {
  virtual ~TSongClock() = default;
  virtual int64_t NowClicks() const = 0;
};

class TTapRun {
public:
  // The run's first string is the text row `row`; the clock must outlive the run.
  TTapRun(TMyWindow& window, int row, const TSongClock& clock);
  // The next string takes the clock's time and the one after it becomes the next; the focus goes to
  // that one. False when no string is left (nothing changes then).
  bool Tap();
  // No more taps (Escape, the song's end, another command). What the taps did stays, one step of Undo.
  void End() { running_ = false; }
  bool Running() const { return running_; }
  int NextRow() const;  // the string the next tap times, or -1 when none is left

private:
  TMyWindow& window_;
  const TSongClock& clock_;
  std::vector<int> rows_;  // the strings of the run, as indices of the table as it is now
  size_t next_ = 0;        // rows_[next_] is the next string
  TMoveStep* step_ = nullptr;  // the run's step in the history, once a tap has moved a string
  bool running_ = true;
};

// Starts a run at the chosen string, or says why there is none ("No file open", no string chosen) and
// returns null.
std::unique_ptr<TTapRun> StartTapRun(TMyWindow& window, const TSongClock& clock);
