/*
 * Turns what happens in the host into JSON lines on one Output. Answers to calls arrive through a
 * shared sink; editor changes and forwarded events arrive through observers that the writer sets
 * when made and clears when destroyed. The helpers build each object in full before handing it to
 * the output, and the members appear in the order they are listed here, since Json keeps insertion
 * order.
 */
#include "platform/host/channel/writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/dispatch.h"
#include "platform/eventkitui.h"
#include "platform/host/event_editor.h"
#include "platform/host/forwarder_log.h"
#include "platform/host/iso8601.h"

namespace host {
namespace {

// Holds the Output directly and nothing of the writer, which is what lets the sink outlive the
// writer. The Output itself must outlive both.
class AnswerLines : public CallSink {
 public:
  explicit AnswerLines(Output& out) : out_(out) {}

  // The map goes to the output as it is, without building a Json copy of a possibly large result.
  void resolved(const CallId& id, const PluginResult& result) override { out_.resolved(id, result); }
  void rejected(const CallId& id, const std::string& message) override {
    out_.line(Json{{"id", id}, {"rejected", message}});
  }
  void answeredTwice(const CallId& id) override { out_.line(Json{{"id", id}, {"error", "call answered twice"}}); }
  void refused(const CallId& id, const std::string& message) override {
    out_.line(Json{{"id", id}, {"error", message}});
  }

 private:
  Output& out_;
};

Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json dateOrNull(const std::shared_ptr<NSDate>& date) {
  return date ? Json(iso8601InCurrentTimeZone(*date)) : Json(nullptr);
}

// For example, -900.0 becomes -900 and -0.5 stays as it is. The bound keeps the cast to int64_t
// defined and lies below 2^53, where a double still holds every integer exactly.
Json offset(double seconds) {
  // Whole seconds print as integers, as the web app would see them.
  if (std::isfinite(seconds) && seconds == std::trunc(seconds) && std::fabs(seconds) < 9.0e15) {
    return Json(static_cast<int64_t>(seconds));
  }
  return Json(seconds);
}

Json presentedLine(const EKEventEditViewController& editor) {
  const std::shared_ptr<EKEvent>& event = editor.event();
  // An editor without an event still gets a line with every member, so readers find the same keys
  // in either case.
  if (!event) {
    return Json{{"event", "editorPresented"}, {"title", nullptr}, {"allDay", false}, {"start", nullptr},
                {"end", nullptr},           {"location", nullptr}, {"notes", nullptr}, {"alarms", Json::array()}};
  }
  Json alarms = Json::array();
  for (const auto& alarm : event->alarms()) {
    // A null alarm becomes null in the list, so the positions and the count match the event's
    // alarms.
    alarms.push_back(alarm ? offset(alarm->relativeOffset()) : Json(nullptr));
  }
  return Json{{"event", "editorPresented"},
              {"title", textOrNull(event->title())},
              {"allDay", event->isAllDay()},
              {"start", dateOrNull(event->startDate())},
              {"end", dateOrNull(event->endDate())},
              {"location", textOrNull(event->location())},
              {"notes", textOrNull(event->notes())},
              {"alarms", std::move(alarms)}};
}

// A presentation must carry an editor, as it is dereferenced here; a dismissal's editor is not
// looked at.
Json editorLine(const EditorChange& change) {
  if (change.kind == EditorChange::Kind::dismissed) {
    return Json{{"event", "editorDismissed"}};
  }
  return presentedLine(*change.editor);
}

Json forwardedLine(const Forwarded& record) {
  switch (record.what) {
    case Forwarded::What::connect:
      return Json{{"event", "forwarded"},
                  {"what", "connect"},
                  {"role", record.session ? record.session->role() : std::string()},
                  {"windowScene", std::dynamic_pointer_cast<UIWindowScene>(record.scene) != nullptr}};
    // The braces give this case a scope of its own for the vector, which later case labels could
    // not otherwise jump past.
    case Forwarded::What::openURL: {
      // A set of contexts has no order of its own; sorted, the line is the same in every run.
      std::vector<std::string> urls;
      for (const auto& context : record.contexts) {
        // A missing context or URL is written as an empty string, so the list still has one entry
        // for each context.
        urls.push_back(context && context->URL() ? context->URL()->absoluteString() : std::string());
      }
      std::sort(urls.begin(), urls.end());
      return Json{{"event", "forwarded"}, {"what", "openURL"}, {"urls", urls}};
    }
    case Forwarded::What::continueUserActivity:
      return Json{{"event", "forwarded"},
                  {"what", "continueUserActivity"},
                  {"activityType", record.userActivity ? record.userActivity->activityType() : std::string()}};
  }
  // Reached only if the kind is none of the three enumerators.
  return Json{{"event", "forwarded"}};
}

}  // namespace

// Both observers capture this writer by raw pointer, so it must stay in place until the destructor
// clears them. The editors have one observer at a time: making a second writer takes their changes
// away from the first.
ChannelWriter::ChannelWriter(Output& out) : out_(out), answers_(std::make_shared<AnswerLines>(out)) {
  dispatch::assertQueue(dispatch::mainQueue());
  forwarderLog().setObserver([this](const Forwarded& record) { out_.line(forwardedLine(record)); });
  setEventEditorObserver([this](const EditorChange& change) { out_.line(editorLine(change)); });
}

ChannelWriter::~ChannelWriter() {
  dispatch::assertQueue(dispatch::mainQueue());
  forwarderLog().setObserver(nullptr);
  setEventEditorObserver(nullptr);
}

void ChannelWriter::badLine(const std::string& message, std::size_t line) {
  out_.line(Json{{"error", message}, {"line", line}});
}

// Goes through the sink, so a refusal by the channel has the same form as one by a runtime.
void ChannelWriter::refused(const CallId& id, const std::string& message) { answers_->refused(id, message); }

}  // namespace host
