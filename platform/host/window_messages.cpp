/*
 * Keeps a per-window tally that UIWindow's methods feed through received and tests read through
 * count.
 */
#include "platform/host/window_messages.h"

#include "platform/dispatch.h"

namespace host {

void WindowMessages::setCounting(bool counting) {
  dispatch::assertQueue(dispatch::mainQueue());
  counting_ = counting;
}

void WindowMessages::clear() {
  dispatch::assertQueue(dispatch::mainQueue());
  counts_.clear();
}

int WindowMessages::count(const UIWindow& window) const {
  dispatch::assertQueue(dispatch::mainQueue());
  // Uses find, not operator[], so asking about an unknown window adds no entry.
  auto found = counts_.find(window.weak_from_this());
  return found == counts_.end() ? 0 : found->second;
}

void WindowMessages::received(const UIWindow& window) {
  dispatch::assertQueue(dispatch::mainQueue());
  if (counting_) {
    // A missing entry starts at 0, so the first message makes it 1.
    ++counts_[window.weak_from_this()];
  }
}

WindowMessages& windowMessages() {
  static WindowMessages messages;
  return messages;
}

}  // namespace host
