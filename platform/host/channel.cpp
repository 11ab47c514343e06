/*
 * Turns each script line into a plugin call on the runtime or a call to the handler registered for
 * its single key, and reports what fits neither as an error line. A line that gets as far as this
 * choice ends with settle(), which waits for the call thread and drains the main queue in turn.
 * Malformed input and standard exceptions thrown while a line is handled become error lines too,
 * and reading goes on.
 */
#include "platform/host/channel.h"

#include <exception>

#include "platform/host/event_editor.h"
#include "platform/host/main_queue.h"
#include "platform/host/output.h"
#include "platform/host/pasteboard_line.h"

namespace host {
namespace {

void handleSystem(Channel& channel, const nlohmann::json& value, std::size_t line) {
  const auto& scene = channel.context().scene;
  // Exactly one entry is required because the code below reads only begin(), which is not valid to
  // dereference on an empty object.
  if (!value.is_object() || value.size() != 1) {
    channel.error("\"system\" takes an object with one of \"openURL\" or \"continueUserActivity\"", line);
    return;
  }
  // The key and value are read off the object's own iterator: an items() proxy would be a
  // temporary, gone before they are used.
  const std::string kind = value.begin().key();
  const nlohmann::json& argument = value.begin().value();
  if (!argument.is_string()) {
    channel.error("\"system\": \"" + kind + "\" takes a string", line);
    return;
  }
  const auto& text = argument.get_ref<const std::string&>();
  if (kind == "openURL") {
    auto url = NSURL::URLWithString(text);
    if (!url) {
      channel.error("\"system\": \"openURL\" takes a URL", line);
      return;
    }
    // Without a scene or a delegate the event is dropped silently; it is not an input error.
    if (scene && scene->delegate()) {
      scene->delegate()->sceneOpenURLContexts(scene, {std::make_shared<UIOpenURLContext>(url)});
    }
  } else if (kind == "continueUserActivity") {
    if (scene && scene->delegate()) {
      scene->delegate()->sceneContinueUserActivity(scene, std::make_shared<NSUserActivity>(text));
    }
  } else {
    channel.error("\"system\" knows no \"" + kind + "\"", line);
  }
}

bool skipped(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r");
  // An empty line also gives npos, so the index is used only when there is a character to look at.
  return first == std::string_view::npos || text[first] == '#';
}

}  // namespace

Channel::Channel(Context context) : context_(std::move(context)) {
  handlers_.emplace("system", handleSystem);
  handlers_.emplace("user", handleUserLine);
  handlers_.emplace("pasteboard", handlePasteboardLine);
}

void Channel::run(std::istream& input) {
  std::size_t number = 0;
  for (std::string text; std::getline(input, text);) {
    // Blank and comment lines are counted as well, so the number in an error matches the line in
    // the script.
    handleLine(text, ++number);
  }
}

void Channel::handleLine(std::string_view text, std::size_t line) {
  if (!text.empty() && text.back() == '\r') {
    text.remove_suffix(1);
  }
  if (skipped(text)) {
    return;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value.
  auto object = nlohmann::json::parse(text, nullptr, false);
  if (object.is_discarded()) {
    error("not JSON", line);
    return;
  }
  if (!object.is_object()) {
    error("not a JSON object", line);
    return;
  }
  try {
    // One of these keys is enough to make the line a call, so {"id": 7} is told that "plugin" and
    // "method" are missing instead of being called an unknown kind of line.
    if (object.contains("plugin") || object.contains("method") || object.contains("id")) {
      handleCall(object, line);
    } else if (object.size() == 1 && handlers_.count(object.begin().key()) != 0) {
      handlers_.find(object.begin().key())->second(*this, object.begin().value(), line);
    } else {
      error("not a call, and no kind of line the channel knows", line);
    }
  } catch (const std::exception& failure) {
    error(std::string("could not be handled: ") + failure.what(), line);
  }
  // Also reached after an exception, since a handler may have queued work before it threw.
  settle();
}

void Channel::handleCall(const nlohmann::json& object, std::size_t line) {
  auto id = object.find("id");
  auto plugin = object.find("plugin");
  auto method = object.find("method");
  if (id == object.end() || !(id->is_string() || id->is_number())) {
    error("a call needs an \"id\" that is a string or a number", line);
    return;
  }
  if (plugin == object.end() || !plugin->is_string() || method == object.end() || !method->is_string()) {
    error("a call needs \"plugin\" and \"method\" as strings", line);
    return;
  }
  nlohmann::json arguments = nlohmann::json::object();
  if (auto args = object.find("args"); args != object.end()) {
    if (!args->is_object()) {
      error("\"args\" must be an object", line);
      return;
    }
    arguments = *args;
  }
  // Refusing unknown keys keeps a misspelt "arg" from running the method with empty arguments.
  for (const auto& [key, value] : object.items()) {
    if (key != "id" && key != "plugin" && key != "method" && key != "args") {
      error("a call has no \"" + key + "\"", line);
      return;
    }
  }
  if (!context_.runtime) {
    // The call itself is well formed, so the error carries its id and not the line number.
    output().line(Json{{"id", *id}, {"error", "no web app is loaded"}});
    return;
  }
  context_.runtime->call(*id, plugin->get_ref<const std::string&>(), method->get_ref<const std::string&>(),
                         std::move(arguments));
}

void Channel::error(const std::string& message, std::size_t line) {
  output().line(Json{{"error", message}, {"line", line}});
}

void Channel::settle() {
  for (;;) {
    if (context_.runtime) {
      context_.runtime->waitIdle();
    }
    // Plugin work can queue main-queue items, and those can start further calls, so one pass is
    // not enough. The loop ends when a drain straight after an idle wait runs nothing.
    if (drainMainQueue() == 0) {
      return;
    }
  }
}

}  // namespace host
