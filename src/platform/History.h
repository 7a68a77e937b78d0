// The history of a document's changes, for Edit > Undo and Edit > Redo, kept by Qt's undo stack.
// The editing code states each change as a THistoryStep in its own terms and hands it over with Push
// (the history does it) or Record (the user has already done it, as typing is). Steps are undone and
// redone strictly in order, so a step may name rows by their index: when it is undone or redone the
// document is exactly as the step left it or found it.
#pragma once
#include <functional>
#include <memory>
#include <string>

class QUndoStack;

class THistoryStep {
public:
  virtual ~THistoryStep() = default;
  virtual std::string Name() const = 0;  // shown after "Undo " and "Redo " in the menu
  virtual void Redo() = 0;               // does the step, the first time (Push) and again
  virtual void Undo() = 0;               // puts the document back as the step found it
  // The latest step may take in the next one (typing goes on in the same string); true when it has.
  virtual bool Absorb(const THistoryStep&) { return false; }
};

class THistory {
public:
  THistory();
  ~THistory();
  THistory(const THistory&) = delete;
  THistory& operator=(const THistory&) = delete;

  void Push(std::unique_ptr<THistoryStep> step);    // does the step, then keeps it
  void Record(std::unique_ptr<THistoryStep> step);  // keeps a step that has already been done
  // The latest step takes in no further step: the next one starts a step of its own.
  void Seal();

  bool CanUndo() const;
  bool CanRedo() const;
  std::string UndoName() const;  // the step Undo would take back; empty when none
  std::string RedoName() const;
  void Undo();
  void Redo();
  int Count() const;  // steps kept, undone ones included
  // The step Undo would take back, for a step that grows while the user goes on (a run of taps);
  // null when there is none. A step that grows must not grow past the clean state (IsClean).
  THistoryStep* Latest() const;

  // The clean state is the document as it was saved (or opened); the history tells whether the
  // document is there now, also after steps undone back to it.
  void MarkClean();
  bool IsClean() const;
  void Clear();  // no steps; the document as it is now is the clean state

  // Called after every change of the history: a step kept, undone, redone, dropped; the clean
  // state moved.
  void OnChanged(std::function<void()> handler);

private:
  std::unique_ptr<QUndoStack> stack_;
  std::function<void()> changed_;
  bool running_ = false;  // a step is being done or undone
};
