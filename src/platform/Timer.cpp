#include "Timer.h"

#include <QTimer>

TTimer::TTimer(int intervalMs, std::function<void()> tick) : timer_(std::make_unique<QTimer>()) {
  timer_->setInterval(intervalMs);
  // Precise: the mark of the sung row is due within a tick of its time, not a coarse timer's 5%.
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [tick = std::move(tick)] { tick(); });
}

TTimer::~TTimer() = default;

void TTimer::Start() { timer_->start(); }

void TTimer::Stop() { timer_->stop(); }

bool TTimer::Running() const { return timer_->isActive(); }
