// The host's runtime: the bridge behind a BridgeViewController. It makes one instance of each
// plugin class in the class table, and dispatches the web app's calls by script name and method
// name on its call thread.
//
// - Calls run on the call thread, one at a time; answers go to the sink, from whatever thread
//   gives them. Until a sink is set, answers and refusals go nowhere.
// - A call for an unknown plugin or method is refused by the runtime itself, through the sink.
// - Made and used from the main thread; destroying it finishes queued calls, then the plugins go.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/host/call_sink.h"
#include "platform/host/call_thread.h"
#include "platform/runtime.h"

namespace host {

class Runtime : public Bridge {
 public:
  static std::shared_ptr<Runtime> make(std::weak_ptr<UIViewController> viewController,
                                       std::shared_ptr<CallSink> sink = nullptr);
  Runtime(std::weak_ptr<UIViewController> viewController, std::shared_ptr<CallSink> sink);
  ~Runtime() override;

  // Where answers go from now on, also those of calls already dispatched.
  void setCallSink(std::shared_ptr<CallSink> sink);

  std::shared_ptr<UIViewController> viewController() const override { return viewController_.lock(); }

  // Makes one instance of every class in the table that conforms to the bridged-plugin
  // interface, through its bridge-receiving initialiser.
  void loadPlugins();

  // The plugin instance that answers to that script name, or nullptr.
  std::shared_ptr<NSObject> plugin(std::string_view jsName) const;

  // Queues the call on the call thread, or refuses it at once.
  void call(const CallId& id, std::string_view pluginName, std::string_view methodName, nlohmann::json arguments);

  // Blocks until the call thread is idle.
  void waitIdle();

  // The ids of the calls dispatched and not answered yet, in the order dispatched.
  std::vector<CallId> unansweredCalls() const;

 private:
  class TrackingSink;
  class TrackedCallSink;
  struct LoadedPlugin {
    Class cls;
    std::shared_ptr<NSObject> object;
    const BridgedPlugin* identity;
  };

  std::weak_ptr<UIViewController> viewController_;
  std::shared_ptr<TrackingSink> sink_;
  std::map<std::string, LoadedPlugin, std::less<>> plugins_;
  std::unique_ptr<CallThread> callThread_;
};

// A runtime that yields no method descriptor at all, so a test can see a plugin stop on it; any
// thread.
void setRefusesMethodDescriptorsForTesting(bool refuses);

}  // namespace host
