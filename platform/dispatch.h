// Dispatch as the system uses it: asynchronous work on the main queue.
//
// - The main queue runs work items first in, first out, on the main thread, one at a time.
// - A work item submitted from any thread runs later, never inside the submitting call.
// - A work item holds what it captured until it has run and is released.
#pragma once

#include <functional>

namespace dispatch {

class Queue;

// The process's main queue, drained by the main thread's loop.
Queue& mainQueue();

void async(Queue& queue, std::function<void()> work);

// Whether the caller runs on the main thread, the one that drains the main queue.
bool isMainThread();

// Stops the program unless the caller runs on that queue, as dispatch_assert_queue does; on in
// every build. State that only the main queue may touch says so with this.
void assertQueue(Queue& queue);

}  // namespace dispatch
