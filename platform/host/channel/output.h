// The channel's output: one JSON object a line, in the channel's own spacing ("key": value, a
// comma and a blank between members), written from any thread, each line whole.
//
// - Long strings go straight from the caller's buffer to the stream: nothing is copied on the way.
// - A line the stream could not take is remembered: the first failure's reason is kept, and the
//   stream writes nothing more.
// - Tests swap in a capture for the process-wide output.
#pragma once

#include <iosfwd>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

using Json = nlohmann::ordered_json;

class Output {
 public:
  explicit Output(std::ostream& stream) : stream_(stream) {}

  void line(const Json& object);
  // {"id": <id>, "resolved": {...}}, written member by member from the map itself.
  void resolved(const Json& id, const std::map<std::string, std::string>& result);

  // Why the stream could not take a line, or absent while every line has gone out.
  std::optional<std::string> failure() const;

 private:
  void finishLine();

  mutable std::mutex mutex_;
  std::ostream& stream_;
  std::optional<std::string> failure_;
};

// The output that the channel and the host's fakes write to: standard output unless swapped.
Output& output();

// Writes a JSON value in the channel's spacing.
void writeJson(std::ostream& stream, const Json& value);
void writeJsonString(std::ostream& stream, std::string_view text);

// Swaps the process-wide output for a buffer while it lives.
class OutputCapture {
 public:
  OutputCapture();
  ~OutputCapture();
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;

  std::string text() const { return buffer_.str(); }
  // The lines written so far, parsed.
  std::vector<Json> lines() const;

 private:
  std::ostringstream buffer_;
  Output output_;
  Output* previous_;
};

}  // namespace host
