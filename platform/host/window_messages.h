// How many messages callers have sent each window (makeKeyAndVisible, setRootViewController), so
// that a test can see a window was left alone; UIKit's own bookkeeping, such as resigning a
// former key window, is none.
//
// - Counted only while a test has asked for it; windows are told apart by identity, never by
//   address.
// - Main thread only, like the windows.
#pragma once

#include <map>
#include <memory>

#include "platform/uikit.h"

namespace host {

class WindowMessages {
 public:
  void setCounting(bool counting);
  // Forgets every count; counting goes on or stays off as it was.
  void clear();
  // 0 for a window that was sent nothing while counting.
  int count(const UIWindow& window) const;

  // Called by the host's UIWindow.
  void received(const UIWindow& window);

 private:
  bool counting_ = false;
  std::map<std::weak_ptr<const NSObject>, int, std::owner_less<>> counts_;
};

WindowMessages& windowMessages();

}  // namespace host
