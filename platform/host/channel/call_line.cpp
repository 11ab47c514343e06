/*
 * Checks a call line in full before the runtime sees it, so a malformed line ends in one numbered
 * error and starts no call.
 */
#include <string>
#include <utility>

#include "platform/host/channel/channel.h"
#include "platform/host/channel/lines.h"

namespace host {

void handleCallLine(Channel& channel, nlohmann::json& object, std::size_t number) {
  auto id = object.find("id");
  auto plugin = object.find("plugin");
  auto method = object.find("method");
  if (id == object.end() || !(id->is_string() || id->is_number())) {
    channel.error("a call needs an \"id\" that is a string or a number", number);
    return;
  }
  if (plugin == object.end() || !plugin->is_string() || method == object.end() || !method->is_string()) {
    channel.error("a call needs \"plugin\" and \"method\" as strings", number);
    return;
  }
  // A missing "args" becomes an empty object, while an explicit null is refused below.
  nlohmann::json arguments = nlohmann::json::object();
  if (auto args = object.find("args"); args != object.end()) {
    if (!args->is_object()) {
      channel.error("\"args\" must be an object", number);
      return;
    }
    // Moved, not copied: the line is not needed once the call has its arguments.
    arguments = std::move(*args);
  }
  // The move above leaves the "args" key in place with a null value, so it must be let through
  // here. A misspelt "arg" stops the call instead of silently losing its arguments.
  for (const auto& [key, value] : object.items()) {
    if (key != "id" && key != "plugin" && key != "method" && key != "args") {
      channel.error("a call has no \"" + key + "\"", number);
      return;
    }
  }
  // From here the id is known to be usable, so the refusal is reported under it, not under the
  // line number.
  const auto& runtime = channel.context().runtime;
  if (!runtime) {
    channel.writer().refused(*id, "no web app is loaded");
    return;
  }
  runtime->call(*id, plugin->get_ref<const std::string&>(), method->get_ref<const std::string&>(),
                std::move(arguments));
}

}  // namespace host
