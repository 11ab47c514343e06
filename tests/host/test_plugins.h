// Plugins that exist only in the host's tests, to drive the runtime and the channel.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/dispatch.h"
#include "platform/runtime.h"

// Answers "echo" with its "text" argument and the thread it ran on; "twice" answers twice.
class EchoTestPlugin : public Plugin, public BridgedPlugin {
 public:
  EchoTestPlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName)
      : Plugin(std::move(bridge), std::move(pluginId), std::move(pluginName)) {}

  const std::string& identifier() const override { return identifier_; }
  const std::string& jsName() const override { return jsName_; }
  const std::vector<std::shared_ptr<PluginMethod>>& pluginMethods() const override { return methods_; }

  void echo(std::shared_ptr<PluginCall> call);
  void twice(std::shared_ptr<PluginCall> call);
  // Published, but missing from the method table: the runtime must not call it.
  void hidden(std::shared_ptr<PluginCall> call);

  static std::atomic<bool> ranOnMainThread;
  static std::atomic<int> hiddenCalls;

 private:
  std::string identifier_ = "EchoTestPlugin";
  std::string jsName_ = "EchoTest";
  std::vector<std::shared_ptr<PluginMethod>> methods_{PluginMethod::make("echo", PluginReturnPromise),
                                                      PluginMethod::make("twice", PluginReturnPromise)};
};
