// The scripted channel: the web app, the user and the system as a script of JSON lines, one
// object a line, and the app's answers as JSON lines on the host's output.
//
// In:   {"id": 7, "plugin": "...", "method": "...", "args": {...}}   a call of the web app
//       {"system": {"openURL": "<url>"}}                             the system opens a URL
//       {"system": {"continueUserActivity": "<activity type>"}}      ... or hands on an activity
//       {"user": {"editor": "save" | "cancel" | "delete" | <code>}}   the user ends the top event editor
//       {"pasteboard": {...}}                                        the user copies (pasteboard_line.h)
//       further kinds of line come from the handlers registered below
// Out:  {"id": 7, "resolved": {...}} | {"id": 7, "rejected": "..."} | {"id": 7, "error": "..."}
//       {"error": "...", "line": 12} for an input line that is not what the channel allows
//
// - A blank line, or one whose first non-blank character is "#", is skipped.
// - Each line's work settles (the call thread idle and the main queue empty) before the next
//   line is read, so a script always gives the same output.
// - Runs on the main thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/host/runtime.h"
#include "platform/uikit.h"

namespace host {

class Channel {
 public:
  struct Context {
    std::shared_ptr<UIScene> scene;
    std::shared_ptr<Runtime> runtime;  // nullptr when the scene shows no web app
    std::filesystem::path scriptDirectory;
  };

  // Handles the value of a line {"<kind>": value}; reports bad input with error().
  using Handler = std::function<void(Channel& channel, const nlohmann::json& value, std::size_t line)>;

  explicit Channel(Context context);

  // Reads and handles lines until the stream ends.
  void run(std::istream& input);
  // Handles one line (numbered from 1) and lets its work settle.
  void handleLine(std::string_view text, std::size_t line);

  void error(const std::string& message, std::size_t line);
  const Context& context() const { return context_; }

 private:
  void handleCall(const nlohmann::json& object, std::size_t line);
  void settle();

  Context context_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace host
