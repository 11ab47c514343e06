// What the host's scene-delegate forwarder received, kept as the very objects handed over, so
// tests can check identity and the state of the app at the moment of each hand-over.
//
// - Records are kept only while a test has asked for them: in the app, a session's length must
//   not make it grow. The observer hears of every hand-over either way.
// - Used on the main thread only, like the forwarder.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/uikit.h"

namespace host {

struct Forwarded {
  enum class What { connect, openURL, continueUserActivity };
  What what;
  std::shared_ptr<UIScene> scene;
  std::shared_ptr<UISceneSession> session;
  std::shared_ptr<UISceneConnectionOptions> options;
  UIOpenURLContextSet contexts;
  std::shared_ptr<NSUserActivity> userActivity;
};

class ForwarderLog {
 public:
  const std::vector<Forwarded>& records() const { return records_; }
  void clear() { records_.clear(); }
  void setKeepsRecords(bool keeps) { keepsRecords_ = keeps; }
  // Called with each record as it arrives, before the forwarder returns.
  void setObserver(std::function<void(const Forwarded&)> observer);

  void add(Forwarded record);

 private:
  bool keepsRecords_ = false;
  std::vector<Forwarded> records_;
  std::function<void(const Forwarded&)> observer_;
};

ForwarderLog& forwarderLog();

}  // namespace host
