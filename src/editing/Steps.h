// The changes a user makes to the song, one class per kind, as the history keeps them for Edit > Undo
// and Edit > Redo. A step names its rows by index: the history undoes and redoes strictly in order, so
// the table is then exactly as the step left it (Undo) or found it (Redo). Each step ends with the
// focus on the row it concerned, scrolled into view.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "History.h"
#include "Move.h"
#include "SongDocument.h"
#include "TMyWindow.h"

// Edit > Insert: a new string at row `row`, after the row the user had chosen (`chosenRow`, a string
// or a track), which keeps the focus.
class TInsertStep : public THistoryStep {
public:
  TInsertStep(TMyWindow& window, int chosenRow, int row, int16_t type, uint32_t time, MBC position);
  std::string Name() const override;  // "Insert Lyric", "Insert Type 9"...
  void Redo() override;
  void Undo() override;

private:
  TMyWindow& window_;
  int chosenRow_, row_;
  int16_t type_;
  uint32_t time_;
  MBC position_;  // the label, as typed
};

// Edit > Delete: the string at row `row` goes; Undo puts it back as it was, with the focus in it.
class TDeleteStep : public THistoryStep {
public:
  TDeleteStep(TMyWindow& window, int row);
  std::string Name() const override { return "Delete"; }
  void Redo() override;
  void Undo() override;

private:
  TMyWindow& window_;
  int row_;
  MFRow removed_;  // the row as it was removed: its time, labels, and its string as read and as typed
};

// Typing into one string: the string before and after. Typing that goes on in the same string joins
// the step, until the focus moves to another row or another step comes between.
class TTypingStep : public THistoryStep {
public:
  TTypingStep(TMyWindow& window, int row, RowText before, RowText after);
  std::string Name() const override { return "Typing"; }
  void Redo() override;
  void Undo() override;
  bool Absorb(const THistoryStep& next) override;

private:
  void Show(const RowText& state);
  TMyWindow& window_;
  int row_;
  RowText before_, after_;
};

// Edit > Replace > Replace All: every string it changed, before and after, as one step.
class TReplaceAllStep : public THistoryStep {
public:
  struct Change {
    int row;
    RowText before, after;
  };
  TReplaceAllStep(TMyWindow& window, std::vector<Change> changes);
  std::string Name() const override { return "Replace All"; }
  void Redo() override;
  void Undo() override;

private:
  void Show(bool after);
  TMyWindow& window_;
  std::vector<Change> changes_;  // in the order of the rows
};

// Strings moved in time: by Move To, by a nudge (the chosen string, or it and the strings after it),
// or by a run of taps, which adds each tap's move to its step. Undo takes the moves back from the last
// and leaves the focus on the first string moved; Redo ends on the row the moves ended on.
class TMoveStep : public THistoryStep {
public:
  TMoveStep(TMyWindow& window, std::string name, std::vector<TRowMove> moves, int focusAfter);
  std::string Name() const override { return name_; }  // "Move", "Move Following", "Tap Timing"
  void Redo() override;
  void Undo() override;
  void Add(const TRowMove& move, int focusAfter);

private:
  TMyWindow& window_;
  std::string name_;
  std::vector<TRowMove> moves_;  // in the order they were done
  int focusAfter_;
};

// A nudge with the following strings: the chosen string and every later one of its track, by the same
// clicks. Undo leaves the focus on the chosen string where it was, Redo where it went.
class TShiftStep : public THistoryStep {
public:
  TShiftStep(TMyWindow& window, TBlockShift shift, int firstBefore);
  std::string Name() const override { return "Move Following"; }
  void Redo() override;
  void Undo() override;

private:
  TMyWindow& window_;
  TBlockShift shift_;
  int firstBefore_;
};
