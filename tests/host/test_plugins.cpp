/*
 * Defines the methods of the test plugin, its static members and its entry in the class table.
 * Each method answers its call before it returns.
 */
#include "test_plugins.h"

PLATFORM_CLASS(EchoTestPlugin, echo, twice, hidden);

// Atomic because the plugin's methods run on the runtime's call thread while a test reads these
// values on its own.
std::atomic<bool> EchoTestPlugin::ranOnMainThread{false};
std::atomic<int> EchoTestPlugin::hiddenCalls{0};

void EchoTestPlugin::echo(std::shared_ptr<PluginCall> call) {
  if (dispatch::isMainThread()) {
    ranOnMainThread = true;
  }
  call->resolve({{"text", call->getString("text").value_or("(absent)")}});
}

void EchoTestPlugin::twice(std::shared_ptr<PluginCall> call) {
  call->resolve({});
  call->reject("again");
}

void EchoTestPlugin::hidden(std::shared_ptr<PluginCall> call) {
  ++hiddenCalls;
  call->resolve({});
}
