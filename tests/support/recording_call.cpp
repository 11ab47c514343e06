/*
 * Resolve and reject both funnel into record, which appends to one list under the mutex and then
 * runs the hook. Readers get copies made under that same lock, so later answers don't change what
 * a test holds. The filtered views and the status summary work on the copy from answers and take
 * no lock themselves.
 */
#include "recording_call.h"

#include <utility>

namespace testsupport {

RecordingCall::RecordingCall(nlohmann::json arguments) : arguments_(std::move(arguments)) {}

std::optional<std::string> RecordingCall::getString(std::string_view key) const {
  {
    // Noted before the lookup, so absent keys count too; arguments_ is const and needs no lock.
    std::lock_guard lock(mutex_);
    reads_.emplace_back(key);
  }
  if (!arguments_.is_object()) return std::nullopt;
  const auto found = arguments_.find(key);
  if (found == arguments_.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

void RecordingCall::resolve(PluginResult result) { record({std::move(result), std::nullopt, std::this_thread::get_id()}); }

void RecordingCall::reject(std::string message) { record({std::nullopt, std::move(message), std::this_thread::get_id()}); }

void RecordingCall::record(Answer answer) {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
    // Copied so it can run after unlocking: the mutex is not recursive, and a hook calling
    // answers() would deadlock.
    hook = onAnswer_;
  }
  if (hook) hook();
}

void RecordingCall::setOnAnswer(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  onAnswer_ = std::move(hook);
}

std::vector<std::string> RecordingCall::reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

std::vector<RecordingCall::Answer> RecordingCall::answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

std::vector<PluginResult> RecordingCall::resolutions() const {
  std::vector<PluginResult> kept;
  for (auto& answer : answers()) {
    if (answer.resolved) kept.push_back(std::move(*answer.resolved));
  }
  return kept;
}

std::vector<std::string> RecordingCall::rejections() const {
  std::vector<std::string> kept;
  for (auto& answer : answers()) {
    if (answer.rejected) kept.push_back(std::move(*answer.rejected));
  }
  return kept;
}

std::string RecordingCall::onlyStatus() const {
  const auto all = answers();
  if (all.size() != 1) return "<" + std::to_string(all.size()) + " answers>";
  // Resolve and reject each fill exactly one side, so rejected holds a value here.
  if (!all[0].resolved) return "<rejected: " + *all[0].rejected + ">";
  const auto found = all[0].resolved->find("status");
  return found == all[0].resolved->end() ? "<no status>" : found->second;
}

}  // namespace testsupport
