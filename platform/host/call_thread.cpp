/*
 * Posted work goes into a queue that one worker thread empties in order, running each item with
 * the mutex released so that it can post more itself.
 */
#include "platform/host/call_thread.h"

namespace host {

// thread_ is declared last, so the mutex, queue and flags exist before run() touches them.
CallThread::CallThread() : thread_([this] { run(); }) {}

CallThread::~CallThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void CallThread::post(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  changed_.notify_all();
}

void CallThread::waitIdle() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return queue_.empty() && !running_; });
}

void CallThread::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // An empty queue here means stopping_ is set; queued work still runs first.
    if (queue_.empty()) {
      return;
    }
    std::function<void()> work = std::move(queue_.front());
    queue_.pop_front();
    running_ = true;
    lock.unlock();
    work();
    // What the work captured (the plugin, the call) is let go before the thread counts as idle.
    work = nullptr;
    lock.lock();
    running_ = false;
    changed_.notify_all();
  }
}

}  // namespace host
