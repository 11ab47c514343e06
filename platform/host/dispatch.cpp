#include "platform/dispatch.h"

#include <deque>
#include <mutex>
#include <thread>

#include "platform/fatal.h"
#include "platform/host/main_queue.h"

namespace dispatch {

class Queue {
 public:
  void push(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    items_.push_back(std::move(work));
  }

  bool pop(std::function<void()>& work) {
    std::lock_guard lock(mutex_);
    if (items_.empty()) {
      return false;
    }
    work = std::move(items_.front());
    items_.pop_front();
    return true;
  }

  std::size_t size() {
    std::lock_guard lock(mutex_);
    return items_.size();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> items_;
};

namespace {

// Static initialisation runs on the thread that enters main, which is the main thread.
const std::thread::id mainThreadId = std::this_thread::get_id();

}  // namespace

Queue& mainQueue() {
  static Queue queue;
  return queue;
}

void async(Queue& queue, std::function<void()> work) { queue.push(std::move(work)); }

bool isMainThread() { return std::this_thread::get_id() == mainThreadId; }

void assertQueue(Queue& queue) {
  // The main queue is the only one there is, and it runs on the main thread alone.
  if (&queue == &mainQueue() && !isMainThread()) {
    fatalError("expected to run on the main queue, and ran on another thread");
  }
}

}  // namespace dispatch

namespace host {

std::size_t drainMainQueue() {
  dispatch::assertQueue(dispatch::mainQueue());
  std::size_t ran = 0;
  std::function<void()> work;
  while (dispatch::mainQueue().pop(work)) {
    // The item's captures are released as soon as it has run, before the next one starts.
    std::function<void()> item = std::move(work);
    work = nullptr;
    item();
    ++ran;
  }
  return ran;
}

std::size_t pendingMainQueueItems() { return dispatch::mainQueue().size(); }

}  // namespace host
