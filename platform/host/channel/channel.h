// The scripted channel: the web app, the user and the system as a script of JSON lines, one
// object a line (lines.h has the kinds and their handlers), and the app's answers as JSON lines
// written by the channel's writer (writer.h).
//
// - A blank line, or one whose first non-blank character is "#", is skipped.
// - A line is the whole line up to its newline; one that holds a raw NUL is not JSON.
// - A line nested deeper than kDeepestNesting levels (its own object is the first) is refused.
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

#include "platform/host/channel/writer.h"
#include "platform/host/runtime.h"
#include "platform/uikit.h"

namespace host {

class Channel {
 public:
  static constexpr std::size_t kDeepestNesting = 512;

  struct Context {
    std::shared_ptr<UIScene> scene;
    std::shared_ptr<Runtime> runtime;  // nullptr when the scene shows no web app
    std::filesystem::path scriptDirectory;
  };

  // The runtime's answers go to the writer while the channel lives.
  Channel(Context context, ChannelWriter& writer);
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Reads and handles lines until the stream ends, or until the output cannot take a line.
  void run(std::istream& input);
  // Handles one line (numbered from 1) and lets its work settle.
  void handleLine(std::string_view text, std::size_t number);

  // The channel's error line for input it does not allow.
  void error(const std::string& message, std::size_t number);
  const Context& context() const { return context_; }
  ChannelWriter& writer() const { return writer_; }

 private:
  using Handler = std::function<void(Channel& channel, const nlohmann::json& value, std::size_t number)>;

  void settle();

  Context context_;
  ChannelWriter& writer_;
  std::map<std::string, Handler, std::less<>> handlers_;
};

}  // namespace host
