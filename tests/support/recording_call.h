// A plugin call for tests that records what the plugin did with it: the keys it read, and every
// answer in order with the thread it came on.
//
// - A second answer is recorded like the first, never refused, so a test sees a plugin that
//   answers twice.
// - Arguments are a JSON object; a value that is not a string reads as absent, as the runtime's
//   own call does.
// - The hook, when set, runs after each answer is recorded, on the answering thread and outside
//   the call's lock, so it may read the call or reach back into the plugin.
// - Safe from any thread.
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/runtime.h"

namespace testsupport {

class RecordingCall : public PluginCall {
 public:
  struct Answer {
    std::optional<PluginResult> resolved;
    std::optional<std::string> rejected;
    std::thread::id thread;
  };

  explicit RecordingCall(nlohmann::json arguments = nlohmann::json::object());

  std::optional<std::string> getString(std::string_view key) const override;
  void resolve(PluginResult result) override;
  void reject(std::string message) override;

  void setOnAnswer(std::function<void()> hook);

  // Every key asked for, in order, repeats included.
  std::vector<std::string> reads() const;
  std::vector<Answer> answers() const;
  // The answers of one kind, in order.
  std::vector<PluginResult> resolutions() const;
  std::vector<std::string> rejections() const;

  // The one answer's status, or a note of what went wrong instead, so a failed check says why.
  std::string onlyStatus() const;

 private:
  void record(Answer answer);

  const nlohmann::json arguments_;
  mutable std::mutex mutex_;
  mutable std::vector<std::string> reads_;
  std::vector<Answer> answers_;
  std::function<void()> onAnswer_;
};

}  // namespace testsupport
