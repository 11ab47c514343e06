/*
 * Keeps the event editors that have appeared in a list, oldest first, and writes a JSON line when
 * one appears or disappears. A "user" line of the script ends the newest editor by reporting an
 * action to its delegate. That report does not touch the list: an entry goes when viewDidDisappear
 * runs. The list has no lock and belongs to the main thread.
 */
#include "platform/host/event_editor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/dispatch.h"
#include "platform/eventkitui.h"
#include "platform/host/channel.h"
#include "platform/host/iso8601.h"
#include "platform/host/output.h"

namespace host {
namespace {

// Weak pointers, so being listed does not keep an editor alive.
std::vector<std::weak_ptr<EKEventEditViewController>>& onScreen() {
  static std::vector<std::weak_ptr<EKEventEditViewController>> editors;
  return editors;
}

Json textOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json dateOrNull(const std::shared_ptr<NSDate>& date) {
  return date ? Json(iso8601InCurrentTimeZone(*date)) : Json(nullptr);
}

// The bound lies below 2^53, where a double still holds each integer exactly and the cast cannot
// overflow: -900.0 becomes -900, while 0.5 stays a double.
Json offset(double seconds) {
  // Whole seconds print as integers, as the web app would see them.
  if (std::isfinite(seconds) && seconds == std::trunc(seconds) && std::fabs(seconds) < 9.0e15) {
    return Json(static_cast<int64_t>(seconds));
  }
  return Json(seconds);
}

Json presentedLine(const EKEventEditViewController& editor) {
  const std::shared_ptr<EKEvent>& event = editor.event();
  if (!event) {
    // An editor without an event still gets the full set of keys, so a reader of the output meets
    // one shape.
    return Json{{"event", "editorPresented"}, {"title", nullptr}, {"allDay", false}, {"start", nullptr},
                {"end", nullptr},           {"location", nullptr}, {"notes", nullptr}, {"alarms", Json::array()}};
  }
  Json alarms = Json::array();
  for (const auto& alarm : event->alarms()) {
    // A null alarm is written as null, so the others keep their positions.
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

void requireMainThread() {
  if (!dispatch::isMainThread()) {
    std::fprintf(stderr, "the event editor is used on the main thread only\n");
    std::abort();
  }
}

}  // namespace

std::vector<std::shared_ptr<EKEventEditViewController>> openEventEditors() {
  requireMainThread();
  std::vector<std::shared_ptr<EKEventEditViewController>> open;
  for (const auto& weak : onScreen()) {
    // Editors already destroyed are skipped and the order is kept, so back() is the newest one
    // alive.
    if (auto editor = weak.lock()) open.push_back(std::move(editor));
  }
  return open;
}

bool endTopEventEditor(EKEventEditViewAction action) {
  auto open = openEventEditors();
  if (open.empty()) return false;
  // The strong references held here keep the editor alive through the callback. The delegate may
  // dismiss it there, which edits the onScreen() list, but this function works on its own copy.
  std::shared_ptr<EKEventEditViewController> editor = open.back();
  if (auto delegate = editor->editViewDelegate()) {
    delegate->eventEditViewControllerDidCompleteWithAction(editor, action);
  }
  // True means an editor was open, even if it had no delegate to tell.
  return true;
}

void handleUserLine(Channel& channel, const nlohmann::json& value, std::size_t line) {
  constexpr const char* shape = "\"user\" takes {\"editor\": \"save\" | \"cancel\" | \"delete\" | <integer>}";
  if (!value.is_object() || value.size() != 1 || !value.contains("editor")) {
    channel.error(shape, line);
    return;
  }
  const nlohmann::json& choice = value.at("editor");
  EKEventEditViewAction action = 0;
  // Comparing a JSON value of another type with a string is simply false, so numbers fall through
  // to the integer case.
  if (choice == "save") {
    action = EKEventEditViewActionSaved;
  } else if (choice == "cancel") {
    action = EKEventEditViewActionCanceled;
  } else if (choice == "delete") {
    action = EKEventEditViewActionDeleted;
  } else if (choice.is_number_integer() &&
             (choice.is_number_unsigned() ? choice.get<uint64_t>() <= uint64_t{std::numeric_limits<int64_t>::max()}
                                          : true)) {
    // An unsigned value above the int64_t maximum would change in this conversion, so
    // 9223372036854775807 gets here and 9223372036854775808 is refused. Other integers pass
    // through unchecked against the named actions.
    action = choice.get<int64_t>();
  } else {
    channel.error(shape, line);
    return;
  }
  if (!endTopEventEditor(action)) {
    channel.error("no event editor is open", line);
  }
}

}  // namespace host

void EKEventEditViewController::viewDidAppear(bool /*animated*/) {
  // shared_from_this() needs the controller to be owned by a shared_ptr already, and throws
  // otherwise.
  auto self = std::static_pointer_cast<EKEventEditViewController>(shared_from_this());
  host::onScreen().push_back(self);
  host::output().line(host::presentedLine(*this));
}

void EKEventEditViewController::viewDidDisappear(bool /*animated*/) {
  auto& editors = host::onScreen();
  editors.erase(std::remove_if(editors.begin(), editors.end(),
                               [this](const auto& weak) {
                                 auto editor = weak.lock();
                                 // Expired entries are cleared out along the way, and an editor
                                 // that appeared twice loses both entries.
                                 return !editor || editor.get() == this;
                               }),
                editors.end());
  host::output().line(host::Json{{"event", "editorDismissed"}});
}
