// The one place the channel's lines are written: the answers to calls, the runtime's refusals,
// what the host's fakes record (editors shown and dismissed, what the forwarder received) and
// the error line for input the channel does not allow.
//
//   {"id": 7, "resolved": {...}}  {"id": 7, "rejected": "..."}  {"id": 7, "error": "..."}
//   {"event": "editorPresented", "title": ..., "allDay": ..., "start": ..., "end": ...,
//    "location": ..., "notes": ..., "alarms": [...]}            {"event": "editorDismissed"}
//   {"event": "forwarded", "what": "connect" | "openURL" | "continueUserActivity", ...}
//   {"error": "...", "line": 12}
//
// - While it lives it is the observer of the forwarder and of the event editors; made and
//   destroyed on the main thread.
// - Answers may come from any thread; each line is written whole.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/call_sink.h"
#include "platform/host/channel/output.h"

namespace host {

class ChannelWriter {
 public:
  explicit ChannelWriter(Output& out = output());
  ~ChannelWriter();
  ChannelWriter(const ChannelWriter&) = delete;
  ChannelWriter& operator=(const ChannelWriter&) = delete;

  // The sink that writes a runtime's answers and refusals as lines; it may outlive the writer.
  const std::shared_ptr<CallSink>& answers() const { return answers_; }

  void badLine(const std::string& message, std::size_t line);
  // Why the output could not take a line, or absent while every line has gone out.
  std::optional<std::string> failure() const { return out_.failure(); }
  // A call the channel itself could not hand to a runtime.
  void refused(const CallId& id, const std::string& message);

 private:
  Output& out_;
  std::shared_ptr<CallSink> answers_;
};

}  // namespace host
