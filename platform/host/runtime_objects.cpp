// The runtime's objects that the system meets directly: descriptors, the bridge view controller
// and the scene-delegate forwarder.
#include <atomic>

#include "platform/dispatch.h"
#include "platform/host/forwarder_log.h"
#include "platform/host/runtime.h"
#include "platform/runtime.h"

namespace {
// Atomic because the setter and PluginMethod::make share it without a lock, so a test may flip it
// while another thread makes descriptors.
std::atomic<bool> refusesDescriptors{false};
}  // namespace

namespace host {
void setRefusesMethodDescriptorsForTesting(bool refuses) { refusesDescriptors = refuses; }
}  // namespace host

std::shared_ptr<PluginMethod> PluginMethod::make(std::string name, std::string_view returnType) {
  // The match is exact and case-sensitive: "promise" gives a descriptor, "Promise" or an empty
  // string gives nullptr. While the flag is set even a valid type gives nullptr, so callers have
  // to check the result.
  if (refusesDescriptors || (returnType != "promise" && returnType != "none" && returnType != "callback")) {
    return nullptr;
  }
  return std::make_shared<PluginMethod>(std::move(name), std::string(returnType));
}

// The controller must already be owned by a shared_ptr, or shared_from_this throws. Reached
// through loadViewIfNeeded this runs once per controller, so one runtime is made.
void BridgeViewController::viewDidLoad() {
  // Loading the web view is loading the web app: the bridge comes up with its plugins.
  auto runtime = host::Runtime::make(std::static_pointer_cast<UIViewController>(shared_from_this()));
  runtime->loadPlugins();
  // Stored only after loadPlugins returns, so code that runs during loading does not find the new
  // runtime in bridge_.
  bridge_ = std::move(runtime);
}

std::shared_ptr<SceneDelegateForwarder> SceneDelegateForwarder::shared() {
  static const auto instance = std::make_shared<SceneDelegateForwarder>();
  return instance;
}

void SceneDelegateForwarder::sceneWillConnectToSessionOptions(const std::shared_ptr<UIScene>& scene,
                                                              const std::shared_ptr<UISceneSession>& session,
                                                              const std::shared_ptr<UISceneConnectionOptions>& options) {
  // The record is filled by position: kind, scene, session, options, URL contexts, user activity.
  // What an event does not carry stays empty.
  host::forwarderLog().add({host::Forwarded::What::connect, scene, session, options, {}, nullptr});
}

void SceneDelegateForwarder::sceneOpenURLContexts(const std::shared_ptr<UIScene>& scene,
                                                  const UIOpenURLContextSet& contexts) {
  host::forwarderLog().add({host::Forwarded::What::openURL, scene, nullptr, nullptr, contexts, nullptr});
}

void SceneDelegateForwarder::sceneContinueUserActivity(const std::shared_ptr<UIScene>& scene,
                                                       const std::shared_ptr<NSUserActivity>& userActivity) {
  host::forwarderLog().add({host::Forwarded::What::continueUserActivity, scene, nullptr, nullptr, {}, userActivity});
}

namespace host {

void ForwarderLog::setObserver(std::function<void(const Forwarded&)> observer) {
  dispatch::assertQueue(dispatch::mainQueue());
  observer_ = std::move(observer);
}

// The observer sees the record first and by const reference; the move into records_ comes last
// because it empties the record. With keepsRecords_ off, the observer is the only one to see it.
void ForwarderLog::add(Forwarded record) {
  dispatch::assertQueue(dispatch::mainQueue());
  if (observer_) {
    observer_(record);
  }
  if (keepsRecords_) {
    records_.push_back(std::move(record));
  }
}

ForwarderLog& forwarderLog() {
  static ForwarderLog log;
  return log;
}

}  // namespace host
