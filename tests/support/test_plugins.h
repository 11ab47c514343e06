// Plugins that exist only for the host's tests and the channel's fuzz target, to drive the runtime
// and the channel. Each binary that links them finds them in its class table, so its runtime
// loads them beside the app's own plugins.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch.h"
#include "platform/runtime.h"

// The identity and method table that each test plugin reports, fixed at construction.
class TestPlugin : public Plugin, public BridgedPlugin {
 public:
  TestPlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName, std::string identifier,
             std::string jsName, std::vector<std::shared_ptr<PluginMethod>> methods)
      : Plugin(std::move(bridge), std::move(pluginId), std::move(pluginName)),
        identifier_(std::move(identifier)),
        jsName_(std::move(jsName)),
        methods_(std::move(methods)) {}

  const std::string& identifier() const override { return identifier_; }
  const std::string& jsName() const override { return jsName_; }
  const std::vector<std::shared_ptr<PluginMethod>>& pluginMethods() const override { return methods_; }

 private:
  std::string identifier_;
  std::string jsName_;
  std::vector<std::shared_ptr<PluginMethod>> methods_;
};

// Answers "echo" with its "text" argument and the thread it ran on; "twice" answers twice.
class EchoTestPlugin : public TestPlugin {
 public:
  EchoTestPlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName)
      : TestPlugin(std::move(bridge), std::move(pluginId), std::move(pluginName), "EchoTestPlugin", "EchoTest",
                   {PluginMethod::make("echo", PluginReturnPromise), PluginMethod::make("twice", PluginReturnPromise)}) {}

  void echo(std::shared_ptr<PluginCall> call);
  void twice(std::shared_ptr<PluginCall> call);
  // Published, but missing from the method table: the runtime must not call it.
  void hidden(std::shared_ptr<PluginCall> call);

  static std::atomic<bool> ranOnMainThread;
  static std::atomic<int> hiddenCalls;
};

// "hold" keeps its call unanswered until the test lets the calls go.
class HoldTestPlugin : public TestPlugin {
 public:
  HoldTestPlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName)
      : TestPlugin(std::move(bridge), std::move(pluginId), std::move(pluginName), "HoldTestPlugin", "HoldTest",
                   {PluginMethod::make("hold", PluginReturnPromise)}) {}

  void hold(std::shared_ptr<PluginCall> call);
  // Releases the calls held so far, unanswered.
  static void releaseAll();
};
