#include "History.h"

#include <QUndoStack>
#include <cassert>

namespace {

// One step as Qt's stack keeps it. All steps share one merge id, and the step itself decides what it
// takes in; a sealed step takes in nothing.
class StepCommand : public QUndoCommand {
public:
  StepCommand(std::unique_ptr<THistoryStep> step, bool done) : step_(std::move(step)), done_(done) {
    setText(QString::fromStdString(step_->Name()));
  }

  void redo() override {
    // A recorded step has already happened: the stack's first redo only files it.
    if (done_) {
      done_ = false;
      return;
    }
    step_->Redo();
  }
  void undo() override { step_->Undo(); }
  int id() const override { return sealed_ ? -1 : 1; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const StepCommand*>(other);
    if (!step_->Absorb(*next->step_)) return false;
    setText(QString::fromStdString(step_->Name()));
    return true;
  }

  void Seal() { sealed_ = true; }
  THistoryStep* Step() const { return step_.get(); }

private:
  std::unique_ptr<THistoryStep> step_;
  bool done_;
  bool sealed_ = false;
};

}  // namespace

THistory::THistory() : stack_(std::make_unique<QUndoStack>()) {
  // While a step runs the stack is half way through its change: it is told once the step is done.
  auto notify = [this] {
    if (!running_ && changed_) changed_();
  };
  QObject::connect(stack_.get(), &QUndoStack::indexChanged, stack_.get(), notify);
  QObject::connect(stack_.get(), &QUndoStack::cleanChanged, stack_.get(), notify);
}

THistory::~THistory() {
  changed_ = nullptr;
  stack_.reset();
}

void THistory::Push(std::unique_ptr<THistoryStep> step) {
  assert(!running_ && "a step must not start another step");
  running_ = true;
  stack_->push(new StepCommand(std::move(step), false));
  running_ = false;
  if (changed_) changed_();
}

void THistory::Record(std::unique_ptr<THistoryStep> step) {
  assert(!running_ && "a step must not start another step");
  stack_->push(new StepCommand(std::move(step), true));
}

void THistory::Seal() {
  if (stack_->index() > 0)
    static_cast<StepCommand*>(const_cast<QUndoCommand*>(stack_->command(stack_->index() - 1)))->Seal();
}

bool THistory::CanUndo() const { return !running_ && stack_->canUndo(); }
bool THistory::CanRedo() const { return !running_ && stack_->canRedo(); }
std::string THistory::UndoName() const { return stack_->undoText().toStdString(); }
std::string THistory::RedoName() const { return stack_->redoText().toStdString(); }

void THistory::Undo() {
  if (!CanUndo()) return;
  running_ = true;
  stack_->undo();
  running_ = false;
  // Typing after an Undo is a new step, never a continuation of one done before.
  Seal();
  if (changed_) changed_();
}

void THistory::Redo() {
  if (!CanRedo()) return;
  running_ = true;
  stack_->redo();
  running_ = false;
  Seal();
  if (changed_) changed_();
}

int THistory::Count() const { return stack_->count(); }

THistoryStep* THistory::Latest() const {
  if (stack_->index() == 0) return nullptr;
  return static_cast<const StepCommand*>(stack_->command(stack_->index() - 1))->Step();
}

void THistory::MarkClean() { stack_->setClean(); }
bool THistory::IsClean() const { return stack_->isClean(); }
void THistory::Clear() { stack_->clear(); }

void THistory::OnChanged(std::function<void()> handler) { changed_ = std::move(handler); }
