// A repeating timer on the user-interface thread: the callback runs every interval while started.
#pragma once
#include <functional>
#include <memory>

class QTimer;

class TTimer {
public:
  TTimer(int intervalMs, std::function<void()> tick);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  void Start();
  void Stop();
  bool Running() const;

private:
  std::unique_ptr<QTimer> timer_;
};
