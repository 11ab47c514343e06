// The calendar appointment plugin: "KalenderTermin" / "terminAnlegen" prepares an all-day event
// with an alarm two days ahead, shows it in the system's event editor, and tells the web app
// whether the user saved it.
//
// - Identity, method table and event store are fixed at construction; each instance has its own.
// - At most one call waits for an editor (`offenerAufruf`), touched on the main queue only; a
//   newer call's editor supersedes it with "abgebrochen".
// - Every call is answered at most once; a call still waiting when the plugin goes away, or whose
//   plugin is gone before its editor could be shown, is never answered.
// - `terminAnlegen` runs on any thread; the editor's callback arrives on the main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/eventkit.h"
#include "platform/eventkitui.h"
#include "platform/foundation_calendar.h"
#include "platform/objc.h"
#include "platform/runtime.h"

class KalenderTerminPlugin : public Plugin, public BridgedPlugin, public EKEventEditViewDelegate {
 public:
  KalenderTerminPlugin();
  KalenderTerminPlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName);

  const std::string& identifier() const override { return identifier_; }
  const std::string& jsName() const override { return jsName_; }
  const std::vector<std::shared_ptr<PluginMethod>>& pluginMethods() const override { return pluginMethods_; }

  // Published as "terminAnlegen"; reads "titel", "isoTag", "ort", "beschreibung".
  void terminAnlegen(std::shared_ptr<PluginCall> call);

  void eventEditViewControllerDidCompleteWithAction(const std::shared_ptr<EKEventEditViewController>& controller,
                                                    EKEventEditViewAction action) override;

  // The start of the day that the text names, in the current time zone, or nullptr; see
  // date_numbers.h for what it reads. Reads none of the plugin's state.
  std::shared_ptr<NSDate> datumLesen(const std::string& text) const;

 private:
  static void editorAnzeigen(const std::weak_ptr<KalenderTerminPlugin>& plugin, const std::shared_ptr<PluginCall>& call,
                             const std::shared_ptr<EKEvent>& event);

  const std::shared_ptr<PluginCall>& offenerAufruf() const;
  void setOffenerAufruf(std::shared_ptr<PluginCall> call);

  std::string identifier_;
  std::string jsName_;
  std::vector<std::shared_ptr<PluginMethod>> pluginMethods_;
  std::shared_ptr<EKEventStore> speicher_;
  std::shared_ptr<PluginCall> offenerAufruf_;
};
