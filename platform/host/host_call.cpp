/*
 * A plugin call whose resolve and reject both pass through one atomic counter before they reach
 * the sink.
 */
#include "platform/host/host_call.h"

namespace host {

HostCall::HostCall(CallId id, nlohmann::json arguments, std::shared_ptr<CallSink> sink)
    : id_(std::move(id)), arguments_(std::move(arguments)), sink_(std::move(sink)) {}

std::optional<std::string> HostCall::getString(std::string_view key) const {
  if (!arguments_.is_object()) {
    return std::nullopt;
  }
  auto found = arguments_.find(key);
  if (found == arguments_.end() || !found->is_string()) {
    return std::nullopt;
  }
  return found->get<std::string>();
}

bool HostCall::firstAnswer() {
  // fetch_add returns the count before the increment, so of two racing answers one sees 0 and
  // wins, and the other sees 1 and is reported.
  if (answers_.fetch_add(1) == 0) {
    return true;
  }
  sink_->answeredTwice(id_);
  return false;
}

void HostCall::resolve(PluginResult result) {
  if (firstAnswer()) {
    sink_->resolved(id_, result);
  }
}

void HostCall::reject(std::string message) {
  if (firstAnswer()) {
    sink_->rejected(id_, message);
  }
}

}  // namespace host
