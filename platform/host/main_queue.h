// The host's side of the main queue: the main thread's loop, and tests, drain it by hand.
//
// - Only the main thread drains; work items run one at a time, first in, first out.
// - Draining runs what was queued before and during the drain, until the queue is empty.
#pragma once

#include <cstddef>

namespace host {

// Runs every queued work item on the calling thread, which must be the main thread; returns how
// many ran.
std::size_t drainMainQueue();

// How many work items wait.
std::size_t pendingMainQueueItems();

}  // namespace host
