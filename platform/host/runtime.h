// The host's runtime: the bridge behind a BridgeViewController. It makes one instance of each
// plugin class in the class table, and dispatches the web app's calls by script name and method
// name on its call thread.
//
// - Calls run on the call thread, one at a time; answers go to the sink, from whatever thread
//   gives them.
// - A call for an unknown plugin or method is refused by the runtime itself.
// - Made and used from the main thread; destroying it finishes queued calls, then the plugins go.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <set>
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
  // Answers go to the channel's output unless a sink is given.
  static std::shared_ptr<Runtime> make(std::weak_ptr<UIViewController> viewController,
                                       std::shared_ptr<CallSink> sink = nullptr);
  Runtime(std::weak_ptr<UIViewController> viewController, std::shared_ptr<CallSink> sink);
  ~Runtime() override;

  std::shared_ptr<UIViewController> viewController() const override { return viewController_.lock(); }

  // Makes one instance of every class in the table that conforms to the bridged-plugin
  // interface, through its bridge-receiving initialiser.
  void loadPlugins();

  // The plugin instance that answers to that script name, or nullptr.
  std::shared_ptr<NSObject> plugin(std::string_view jsName) const;
  std::vector<std::string> pluginNames() const;

  // Queues the call on the call thread, or refuses it at once.
  void call(const CallId& id, std::string_view pluginName, std::string_view methodName, nlohmann::json arguments);

  // Blocks until the call thread is idle.
  void waitIdle() { callThread_->waitIdle(); }

  // The ids of the calls dispatched and not answered yet, in the order dispatched.
  std::vector<CallId> unansweredCalls() const;

 private:
  struct LoadedPlugin {
    Class cls;
    std::shared_ptr<NSObject> object;
    const BridgedPlugin* identity;
  };
  class TrackingSink;

  std::weak_ptr<UIViewController> viewController_;
  std::shared_ptr<TrackingSink> sink_;
  std::map<std::string, LoadedPlugin, std::less<>> plugins_;
  std::unique_ptr<CallThread> callThread_;
};

}  // namespace host
