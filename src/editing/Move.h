// Moving strings in time: Edit > Move To (the control bar's Measure/Beat/Click), the nudges by one
// grid step, and the one operation under them all, which moves one string and says what it did so
// that a step of the history can take it back. A moved string goes where Insert puts a new string of
// its track at that time: after every row of the track at that time or earlier.
#pragma once
#include <cstdint>
#include <vector>

#include "SongDocument.h"

class TMyWindow;

// Edit menu ids.
constexpr int CM_MOVETO = 330, CM_NUDGEEARLIER = 331, CM_NUDGELATER = 332, CM_SHIFTEARLIER = 333,
              CM_SHIFTLATER = 334;
// Edit > Grid Step: whole, half, quarter, 8th, 16th and 32nd note, one click.
constexpr int CM_GRIDFIRST = 340, kGridSteps = 7, kDefaultGridStep = 4;

// The clicks of grid step `step` (an index of the Grid Step items) at a division of cpq clicks a
// quarter note; never less than one click.
uint32_t GridStepClicks(int step, int16_t cpq);
// The step the nudges take, kept in the settings from run to run; a 16th note until one is chosen.
int GridStep();
void SetGridStep(int step);

// One string moved. `from` is its row before the move, `to` its row after it; the other rows between
// them shift by one. The timing is everything a move changes in the row.
struct TRowMove {
  struct Timing {
    uint32_t Time = 0;
    MBC position{1, 1, 0};
    int32_t SourceEvent = -1, HomeEvent = -1;
    uint32_t HomeTime = 0;
  };
  int from = 0, to = 0;
  Timing before, after;
};

// Moves the string at `row` to time t, in its own track, and shows it there.
TRowMove MoveStringTo(TMyWindow& window, int row, uint32_t t);
// Where a row other than the moved one stands after the move (the moved one: at move.to).
int RowAfterMove(int row, const TRowMove& move);
// Undoes or redoes a move that the table is ready for (exactly as the move found it, or left it).
void ReplayMove(TMyWindow& window, const TRowMove& move, bool undo);

// The strings from row `first` to the end of its track, moved by the same clicks: they keep their
// order among themselves and each goes where it would go moved alone, after the other rows of its
// track at its new time or earlier. The rows lo to end - 1 are rearranged: order[k] is where the row
// now at lo + k stood before, as an offset from lo; moved holds the offsets (before) of the strings
// that moved, with their timing before and after.
struct TBlockShift {
  int lo = 0, end = 0;
  std::vector<int> order, moved;
  std::vector<TRowMove::Timing> before, after;
  int firstAfter = 0;  // where the string at `first` stands afterwards
};
// Moves them, all in one pass over the track (a track of many strings is not rearranged once per
// string), and shows them. later: by +delta, else by -delta; no time may go past the 32 bits.
TBlockShift ShiftStrings(TMyWindow& window, int first, uint32_t delta, bool later);
// Undoes or redoes a shift that the table is ready for.
void ReplayShift(TMyWindow& window, const TBlockShift& shift, bool undo);
