// Where the host's plugin calls deliver their answers, and where the runtime reports a call it
// refused itself. The channel's sink writes its lines; tests record answers to assert on them.
//
// - Every method may be called from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime.h"

namespace host {

using CallId = nlohmann::json;

class CallSink {
 public:
  virtual ~CallSink() = default;
  virtual void resolved(const CallId& id, const PluginResult& result) = 0;
  virtual void rejected(const CallId& id, const std::string& message) = 0;
  // A call that was already answered was answered again; the later answer goes nowhere else.
  virtual void answeredTwice(const CallId& id) = 0;
  // The runtime itself refused the call (unknown plugin or method); no plugin saw it.
  virtual void refused(const CallId& id, const std::string& message) = 0;
};

// Keeps every answer, in the order given.
class RecordingSink : public CallSink {
 public:
  struct Answer {
    CallId id;
    std::optional<PluginResult> resolved;
    std::optional<std::string> rejected;
  };

  void resolved(const CallId& id, const PluginResult& result) override;
  void rejected(const CallId& id, const std::string& message) override;
  void answeredTwice(const CallId& id) override;
  void refused(const CallId& id, const std::string& message) override;

  std::vector<Answer> answers() const;
  std::vector<CallId> answeredTwiceIds() const;
  // The refusals, as (id, message), in the order given.
  std::vector<std::pair<CallId, std::string>> refusals() const;
  // The answers given for that id.
  std::vector<Answer> answersFor(const CallId& id) const;

 private:
  mutable std::mutex mutex_;
  std::vector<Answer> answers_;
  std::vector<CallId> twice_;
  std::vector<std::pair<CallId, std::string>> refusals_;
};

}  // namespace host
