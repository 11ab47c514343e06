/*
 * Echo plugins answer at once, while held calls wait in one file-wide list under a mutex, so the
 * static release reaches those of every instance.
 */
#include "test_plugins.h"

#include <mutex>

PLATFORM_CLASS(EchoTestPlugin, echo, twice, hidden);
PLATFORM_CLASS(HoldTestPlugin, hold);

namespace {
std::mutex heldMutex;
std::vector<std::shared_ptr<PluginCall>> held;
}  // namespace

void HoldTestPlugin::hold(std::shared_ptr<PluginCall> call) {
  std::lock_guard lock(heldMutex);
  held.push_back(std::move(call));
}

void HoldTestPlugin::releaseAll() {
  std::lock_guard lock(heldMutex);
  held.clear();
}

std::atomic<bool> EchoTestPlugin::ranOnMainThread{false};
std::atomic<int> EchoTestPlugin::hiddenCalls{0};

void EchoTestPlugin::echo(std::shared_ptr<PluginCall> call) {
  if (dispatch::isMainThread()) {
    // Latches: a later call on another thread leaves it true.
    ranOnMainThread = true;
  }
  // The placeholder lets a test tell missing text from an empty string.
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
