// The runtime's objects that the system meets directly: descriptors, the bridge view controller
// and the scene-delegate forwarder.
#include <algorithm>

#include "platform/host/forwarder_log.h"
#include "platform/host/output.h"
#include "platform/host/runtime.h"
#include "platform/runtime.h"

// Only the three return types named here are accepted, compared exactly, so "Promise" gives
// nullptr. Callers that put the result in a method list must allow for null entries, as
// Runtime::call does.
std::shared_ptr<PluginMethod> PluginMethod::make(std::string name, std::string_view returnType) {
  if (returnType != "promise" && returnType != "none" && returnType != "callback") {
    return nullptr;
  }
  return std::make_shared<PluginMethod>(std::move(name), std::string(returnType));
}

// Runs once per controller, through loadViewIfNeeded, and needs the controller to be owned by a
// shared_ptr. The runtime keeps only a weak pointer back, so controller and bridge do not keep
// each other alive.
void BridgeViewController::viewDidLoad() {
  // Loading the web view is loading the web app: the bridge comes up with its plugins.
  auto runtime = host::Runtime::make(std::static_pointer_cast<UIViewController>(shared_from_this()));
  // Plugins are made before bridge_ is set, so a plugin's initialiser has to use the bridge it is
  // handed and not look for it on the view controller.
  runtime->loadPlugins();
  bridge_ = std::move(runtime);
}

std::shared_ptr<SceneDelegateForwarder> SceneDelegateForwarder::shared() {
  static const auto instance = std::make_shared<SceneDelegateForwarder>();
  return instance;
}

// Each forwarded event is written as an output line and then logged with its original objects. The
// line holds plain values only: a missing session gives an empty role, and a scene that is null or
// of another kind gives windowScene false.
void SceneDelegateForwarder::sceneWillConnectToSessionOptions(const std::shared_ptr<UIScene>& scene,
                                                              const std::shared_ptr<UISceneSession>& session,
                                                              const std::shared_ptr<UISceneConnectionOptions>& options) {
  host::output().line(host::Json{{"event", "forwarded"},
                                 {"what", "connect"},
                                 {"role", session ? session->role() : std::string()},
                                 {"windowScene", std::dynamic_pointer_cast<UIWindowScene>(scene) != nullptr}});
  host::forwarderLog().add({host::Forwarded::What::connect, scene, session, options, {}, nullptr});
}

void SceneDelegateForwarder::sceneOpenURLContexts(const std::shared_ptr<UIScene>& scene,
                                                  const UIOpenURLContextSet& contexts) {
  std::vector<std::string> urls;
  for (const auto& context : contexts) {
    // A null context or one without a URL still adds an empty string, so the list has as many
    // entries as the set.
    urls.push_back(context && context->URL() ? context->URL()->absoluteString() : std::string());
  }
  // Sorted so that the line does not depend on the set's iteration order; the log below keeps the
  // contexts as they came.
  std::sort(urls.begin(), urls.end());
  host::output().line(host::Json{{"event", "forwarded"}, {"what", "openURL"}, {"urls", urls}});
  host::forwarderLog().add({host::Forwarded::What::openURL, scene, nullptr, nullptr, contexts, nullptr});
}

void SceneDelegateForwarder::sceneContinueUserActivity(const std::shared_ptr<UIScene>& scene,
                                                       const std::shared_ptr<NSUserActivity>& userActivity) {
  host::output().line(host::Json{{"event", "forwarded"},
                                 {"what", "continueUserActivity"},
                                 {"activityType", userActivity ? userActivity->activityType() : std::string()}});
  host::forwarderLog().add({host::Forwarded::What::continueUserActivity, scene, nullptr, nullptr, {}, userActivity});
}

namespace host {

// The record is stored before the observer runs, so an observer that looks at the log finds the
// new record in it. Without an observer it is only stored.
void ForwarderLog::add(Forwarded record) {
  records_.push_back(std::move(record));
  if (observer_) {
    observer_(records_.back());
  }
}

ForwarderLog& forwarderLog() {
  static ForwarderLog log;
  return log;
}

}  // namespace host
