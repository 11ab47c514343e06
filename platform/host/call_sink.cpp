/*
 * Collects what calls report into three separate lists behind one mutex and hands them out as
 * copies, so a reader's snapshot stays unchanged while other threads go on adding.
 */
#include "platform/host/call_sink.h"

namespace host {

void RecordingSink::resolved(const CallId& id, const PluginResult& result) {
  std::lock_guard lock(mutex_);
  // Exactly one of the two optionals is set in an entry: the result here, the message in
  // rejected().
  answers_.push_back({id, result, std::nullopt});
}

void RecordingSink::rejected(const CallId& id, const std::string& message) {
  std::lock_guard lock(mutex_);
  answers_.push_back({id, std::nullopt, message});
}

void RecordingSink::answeredTwice(const CallId& id) {
  std::lock_guard lock(mutex_);
  twice_.push_back(id);
}

void RecordingSink::refused(const CallId& id, const std::string& message) {
  std::lock_guard lock(mutex_);
  refusals_.emplace_back(id, message);
}

std::vector<std::pair<CallId, std::string>> RecordingSink::refusals() const {
  std::lock_guard lock(mutex_);
  return refusals_;
}

std::vector<RecordingSink::Answer> RecordingSink::answers() const {
  std::lock_guard lock(mutex_);
  return answers_;
}

std::vector<CallId> RecordingSink::answeredTwiceIds() const {
  std::lock_guard lock(mutex_);
  return twice_;
}

std::vector<RecordingSink::Answer> RecordingSink::answersFor(const CallId& id) const {
  std::lock_guard lock(mutex_);
  std::vector<Answer> matching;
  for (const auto& answer : answers_) {
    // Compares JSON values, so the number 7 does not match the string "7"; repeated answers all
    // match, and an unknown id gives an empty vector.
    if (answer.id == id) {
      matching.push_back(answer);
    }
  }
  return matching;
}

}  // namespace host
