// The Play menu: playing the song as it is now (edits included) through the player, marking the row
// being sung and following it with the view, and the time of the chosen row beside the control bar.
// The shell makes one TPlayCommands for the main window; the window hands it the Play menu's ids and
// tells it when the focus moves to a row and when a new song is shown.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Player.h"

class TFrameWindow;
class TMyWindow;
class TStatic;
class TWindow;
class TTimer;
class TempoMap;
struct TSongClock;

// Play menu command ids. 410 to 419 belong to the karaoke view and tap timing.
constexpr int CM_PLAYPAUSE = 400, CM_PLAYFROMROW = 401, CM_PLAYSTOP = 402, CM_SOUNDFONT = 403;
constexpr int CM_SPEED100 = 420, CM_SPEED75 = 421, CM_SPEED50 = 422;

class TPlayCommands {
public:
  // timeLabel: the label beside the control bar that shows the chosen row's time (may be null).
  TPlayCommands(TMyWindow& window, TFrameWindow& frame, TStatic* timeLabel);
  ~TPlayCommands();

  bool Command(int id);  // runs a Play menu command; false for any other id
  void UpdateMenu();     // the Speed items show the speed (once the frame's menu exists)

  void PlayPause();         // plays from where it stopped (the start after Stop), or pauses
  void PlayFromChosenRow();  // plays from the time of the focused row
  void Stop();
  void SetSpeedPercent(int percent);  // 100, 75 or 50: the song's tempo times percent / 100
  void ChooseSoundFont();
  // Play > Tap Timing: the first time, plays from the chosen string and starts a run of tap timing
  // there; while the run goes on, each press gives the next string of its track the time played.
  void TapTiming();

  // For commands that work to the music (tap timing): the song's position in clicks while it plays
  // (where it paused otherwise), and playing from a time. PlayFrom is false, after saying why, when
  // nothing can play.
  bool Playing() const;
  uint32_t PositionClicks() const;
  bool PlayFrom(uint32_t clicks);
  int SpeedPercent() const { return speedPercent_; }

  // From the main window: the focus has come to row r (the label shows its time); a song has been
  // shown in place of the last one (playing stops).
  void RowChosen(int r);
  void SongShown();
  void StringTyped(int r);  // the user has changed row r's string

  TPlayer& Player() { return player_; }
  // The SoundFont played with: $PALIMAR_SOUNDFONT, else the one chosen with Play > SoundFont, else
  // Debian's General MIDI SoundFont. The device: $PALIMAR_AUDIO_DRIVER ("none" renders nowhere).
  static std::string SoundFontPath();
  static TPlayerSetup Setup();

  // Follows the player once, as the timer does every 30 ms while the song plays.
  void Follow();

private:
  bool Ready();      // the player opened (the first time, here); false after one box says why not
  bool FeedSong();   // the player holds the song's bytes as they are now; false after an error box
  void Refuse(const TPlayProblem& problem);  // the box, then the Play items disabled with the reason
  void Allow();      // the Play items enabled again
  void Mark(int row);
  bool UserTyping() const;  // the focus is in a string the user has typed into while playing

  TMyWindow& window_;
  TFrameWindow& frame_;
  TStatic* timeLabel_;
  TPlayer player_;
  std::unique_ptr<TSongClock> clock_;  // the player's position, for tap timing
  std::unique_ptr<TTimer> timer_;
  std::unique_ptr<TempoMap> tempo_;  // of the song shown; none before the first
  int speedPercent_ = 100;
  bool refused_ = false;  // the player could not open: the Play items are disabled
  // The string edit the user has typed into while the song plays: while it keeps the focus, the view
  // stays where the user is typing.
  TWindow* typedEdit_ = nullptr;
};
