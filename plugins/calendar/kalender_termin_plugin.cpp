/*
 * Turns a call from the web app into a pre-filled calendar event that the user saves or discards
 * in the system's editor. Argument checks and event building run on the calling thread, so bad
 * input is rejected there at once. The rest is queued to the main queue, which parks the call in
 * offenerAufruf_ and presents the editor. The editor's callback later takes the parked call out
 * and resolves it. Leaving without saving is a normal result, "abgebrochen"; a rejection means
 * that no editor was presented for the call.
 */
#include "plugins/calendar/kalender_termin_plugin.h"

#include "platform/dispatch.h"
#include "platform/fatal.h"
#include "plugins/calendar/date_numbers.h"

PLATFORM_CLASS(KalenderTerminPlugin, terminAnlegen);

namespace {

const std::string kOhneTitel = "Ohne Titel kein Termin.";
const std::string kKeinDatum = "Kein g\u00fcltiges Datum (erwartet JJJJ-MM-TT).";
const std::string kKeinFenster = "Kein Fenster zum Anzeigen des Kalender-Editors.";
// Seconds relative to the event's start, negative for earlier: 2 * 24 * 3600 = 172800. An event on
// 7 March starts at midnight, so its alarm falls on 5 March at midnight unless the clocks change
// in between.
constexpr double kZweiTageVorher = -172800.0;

std::vector<std::shared_ptr<PluginMethod>> methodTable() {
  std::shared_ptr<PluginMethod> descriptor = PluginMethod::make("terminAnlegen", PluginReturnPromise);
  if (!descriptor) {
    // Made from fixed texts: only a broken runtime gets here, and a plugin with a partial
    // method table must never reach it.
    fatalError("KalenderTerminPlugin: the runtime made no method descriptor for terminAnlegen");
  }
  return {std::move(descriptor)};
}

PluginResult status(const char* value) { return PluginResult{{"status", value}}; }

}  // namespace

KalenderTerminPlugin::KalenderTerminPlugin()
    : Plugin(),
      identifier_("KalenderTerminPlugin"),
      jsName_("KalenderTermin"),
      pluginMethods_(methodTable()),
      speicher_(std::make_shared<EKEventStore>()),
      offenerAufruf_(nullptr) {}

// The runtime's class table tests for exactly these parameter types. With a different signature
// the code would still compile, but makeWithBridge would stay empty.
KalenderTerminPlugin::KalenderTerminPlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName)
    : Plugin(std::move(bridge), std::move(pluginId), std::move(pluginName)),
      identifier_("KalenderTerminPlugin"),
      jsName_("KalenderTermin"),
      pluginMethods_(methodTable()),
      speicher_(std::make_shared<EKEventStore>()),
      offenerAufruf_(nullptr) {}

const std::shared_ptr<PluginCall>& KalenderTerminPlugin::offenerAufruf() const {
  // The field has no lock; confinement to the main queue protects it, so every access after
  // construction goes through this accessor pair.
  dispatch::assertQueue(dispatch::mainQueue());
  return offenerAufruf_;
}

void KalenderTerminPlugin::setOffenerAufruf(std::shared_ptr<PluginCall> call) {
  dispatch::assertQueue(dispatch::mainQueue());
  offenerAufruf_ = std::move(call);
}

void KalenderTerminPlugin::terminAnlegen(std::shared_ptr<PluginCall> call) {
  if (!call) return;
  const std::optional<std::string> titel = call->getString("titel");
  if (!titel || titel->empty()) {
    call->reject(kOhneTitel);
    return;
  }
  const std::optional<std::string> isoTag = call->getString("isoTag");
  if (!isoTag) {
    call->reject(kKeinDatum);
    return;
  }
  std::shared_ptr<NSDate> datum = datumLesen(*isoTag);
  if (!datum) {
    call->reject(kKeinDatum);
    return;
  }

  std::shared_ptr<EKEvent> event = EKEvent::eventWithEventStore(speicher_);
  event->setTitle(*titel);
  event->setAllDay(true);
  event->setStartDate(datum);
  // Same instant as the start: for an all-day event this covers that single day.
  event->setEndDate(datum);
  if (std::optional<std::string> ort = call->getString("ort"); ort && !ort->empty()) {
    event->setLocation(std::move(*ort));
  }
  if (std::optional<std::string> beschreibung = call->getString("beschreibung"); beschreibung && !beschreibung->empty()) {
    event->setNotes(std::move(*beschreibung));
  }
  event->addAlarm(EKAlarm::alarmWithRelativeOffset(kZweiTageVorher));

  // Held weakly so that the queued block does not keep the plugin alive; the block does own the
  // call and the event.
  std::weak_ptr<KalenderTerminPlugin> self =
      std::static_pointer_cast<KalenderTerminPlugin>(weak_from_this().lock());
  dispatch::async(dispatch::mainQueue(), [self = std::move(self), call = std::move(call), event = std::move(event)] {
    editorAnzeigen(self, call, event);
  });
}

void KalenderTerminPlugin::editorAnzeigen(const std::weak_ptr<KalenderTerminPlugin>& weakPlugin,
                                          const std::shared_ptr<PluginCall>& call,
                                          const std::shared_ptr<EKEvent>& event) {
  const std::shared_ptr<KalenderTerminPlugin> plugin = weakPlugin.lock();
  if (!plugin) return;
  std::shared_ptr<UIViewController> viewController;
  if (std::shared_ptr<Bridge> bridge = plugin->bridge()) {
    viewController = bridge->viewController();
  }
  // Reached when the bridge is gone or has no controller. Checked before the waiting call is
  // touched, so a call that fails here leaves an older one waiting.
  if (!viewController) {
    call->reject(kKeinFenster);
    return;
  }
  // Taken out before it is answered, so that nothing the answer sets off can find it waiting.
  if (std::shared_ptr<PluginCall> older = plugin->offenerAufruf()) {
    plugin->setOffenerAufruf(nullptr);
    older->resolve(status("abgebrochen"));
  }
  // Parked before presenting, so the editor's callback finds it.
  plugin->setOffenerAufruf(call);

  auto editor = std::make_shared<EKEventEditViewController>();
  editor->setEvent(event);
  editor->setEventStore(plugin->speicher_);
  editor->setEditViewDelegate(plugin);
  // Blocks dismissal by swiping, so the user leaves through the editor's own buttons, which report
  // an action.
  editor->setModalInPresentation(true);
  viewController->presentViewControllerAnimatedCompletion(editor, true, nullptr);
}

void KalenderTerminPlugin::eventEditViewControllerDidCompleteWithAction(
    const std::shared_ptr<EKEventEditViewController>& controller, EKEventEditViewAction action) {
  if (controller) controller->dismissViewControllerAnimatedCompletion(true, nullptr);
  // Must be a copy: the accessor returns a reference to the field that the next line clears.
  std::shared_ptr<PluginCall> call = offenerAufruf();
  setOffenerAufruf(nullptr);
  if (!call) return;
  // Any action other than saved, deletion included, counts as "abgebrochen".
  call->resolve(status(action == EKEventEditViewActionSaved ? "gespeichert" : "abgebrochen"));
}

std::shared_ptr<NSDate> KalenderTerminPlugin::datumLesen(const std::string& text) const {
  const std::vector<int64_t> numbers = kalender::readDateNumbers(text);
  // "2025-03-07T10:00" yields only 2025 and 3 and is refused here, as are four numbers.
  if (numbers.size() != 3) return nullptr;
  auto components = std::make_shared<NSDateComponents>();
  components->setYear(numbers[0]);
  components->setMonth(numbers[1]);
  components->setDay(numbers[2]);
  // Fixed to Gregorian so that 2025 means the same year on a device set to another calendar.
  std::shared_ptr<NSCalendar> calendar = NSCalendar::calendarWithIdentifier(NSCalendarIdentifierGregorian);
  if (!calendar) return nullptr;
  calendar->setTimeZone(NSTimeZone::systemTimeZone());
  return calendar->dateFromComponents(*components);
}
