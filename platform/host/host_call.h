// The host's plugin call: the arguments the web app sent, and an answer delivered once to a sink.
//
// - The first resolve or reject ends the call; any later one is reported to the sink as a call
//   answered twice and goes nowhere else.
// - Safe to answer from any thread.
#pragma once

#include <atomic>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/host/call_sink.h"
#include "platform/runtime.h"

namespace host {

class HostCall : public PluginCall {
 public:
  HostCall(CallId id, nlohmann::json arguments, std::shared_ptr<CallSink> sink);

  std::optional<std::string> getString(std::string_view key) const override;
  void resolve(PluginResult result) override;
  void reject(std::string message) override;

  bool isAnswered() const { return answers_.load() > 0; }

 private:
  bool firstAnswer();

  CallId id_;
  nlohmann::json arguments_;
  std::shared_ptr<CallSink> sink_;
  std::atomic<int> answers_{0};
};

}  // namespace host
