// The karaoke view: the song's lyrics as a karaoke player shows them, the line being sung and the
// next, in a panel along the bottom of the frame that the user shows or hides (Play > Karaoke View).
// The main window tells it when the song changes and which row is chosen; a player tells it the
// time being played. While nothing plays it shows the lines around the chosen row.
#pragma once
#include "KaraokeLines.h"

class TDecoratedFrame;
class TKaraokePanel;
class TMyWindow;

constexpr int CM_KARAOKEVIEW = 410;  // Play > Karaoke View

class TKaraokeView {
public:
  // Makes the panel along the bottom of the frame, hidden.
  TKaraokeView(TMyWindow& window, TDecoratedFrame& frame);

  void Toggle();  // the menu command: shown if hidden, hidden if shown; remembered for the next run
  void Restore();  // shown if the user left it shown at the end of the last run
  void Show(bool on);
  bool IsShown() const;
  void SyncMenu();  // the menu item's check mark says whether the panel is shown

  // The lyrics built again from the song's rows, after it was opened or changed in any way. While
  // the panel is hidden they are built when it is shown.
  void ShowSongLyrics(const SongDocument& doc);
  // The main window's song changed: its lyrics again, around the row chosen now.
  void SongChanged();
  // Playing: the line at this time in clicks, sung up to it. -1: nothing plays (any more), the
  // view goes back to the chosen row.
  void SetSungTime(long clicks);
  // The row the user has chosen (a row index; out of range: the song's start).
  void ShowChosenRow(int row);

  const KaraokeLyrics& Lyrics() const { return lyrics_; }
  KaraokePlace Place() const { return place_; }
  TKaraokePanel& Panel() const { return *panel_; }

private:
  void Refresh();  // the panel shows the place as it is now

  TMyWindow& window_;
  TDecoratedFrame& frame_;
  TKaraokePanel* panel_;  // owned by the frame
  const SongDocument* doc_ = nullptr;
  bool stale_ = true;  // the song changed while the panel was hidden
  KaraokeLyrics lyrics_;
  KaraokePlace place_;
  long sungTime_ = -1;
  int chosenRow_ = -1;
};
