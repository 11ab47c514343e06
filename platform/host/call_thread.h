// The runtime's call thread: plugin methods run here, one at a time, in the order posted, never
// on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class CallThread {
 public:
  CallThread();
  // Runs what is still queued, then joins.
  ~CallThread();
  CallThread(const CallThread&) = delete;
  CallThread& operator=(const CallThread&) = delete;

  void post(std::function<void()> work);
  // Blocks until nothing is queued and nothing runs.
  void waitIdle();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> queue_;
  bool running_ = false;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace host
