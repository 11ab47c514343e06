// Feeds arbitrary bytes to the scripted channel, line by line, with the app shell connected and
// a plugin to call: no input may crash it or leave work unsettled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/scene_delegate.h"
#include "platform/host/channel.h"
#include "platform/host/forwarder_log.h"
#include "platform/host/main_queue.h"
#include "platform/host/output.h"
#include "platform/runtime.h"

namespace {

// Resolves "echo" with its arguments as read, so the fuzzer reaches the call's whole road.
class FuzzEchoPlugin : public Plugin, public BridgedPlugin {
 public:
  FuzzEchoPlugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName)
      : Plugin(std::move(bridge), std::move(pluginId), std::move(pluginName)) {}
  const std::string& identifier() const override { return identifier_; }
  const std::string& jsName() const override { return jsName_; }
  const std::vector<std::shared_ptr<PluginMethod>>& pluginMethods() const override { return methods_; }
  void echo(std::shared_ptr<PluginCall> call) {
    call->resolve({{"text", call->getString("text").value_or("")}});
    call->reject("twice");
  }

 private:
  std::string identifier_ = "FuzzEchoPlugin";
  std::string jsName_ = "Echo";
  std::vector<std::shared_ptr<PluginMethod>> methods_{PluginMethod::make("echo", PluginReturnPromise)};
};

}  // namespace

PLATFORM_CLASS(FuzzEchoPlugin, echo);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::OutputCapture capture;
  auto session = std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication);
  auto scene = std::make_shared<UIWindowScene>(session);
  auto delegate = std::make_shared<SceneDelegate>();
  scene->setDelegate(delegate);
  delegate->sceneWillConnectToSessionOptions(scene, session, std::make_shared<UISceneConnectionOptions>());
  auto controller = std::dynamic_pointer_cast<BridgeViewController>(delegate->window()->rootViewController());
  {
    host::Channel channel({scene, std::dynamic_pointer_cast<host::Runtime>(controller->bridge()), "/tmp"});
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t number = 0;
    while (!input.empty()) {
      auto end = input.find('\n');
      channel.handleLine(input.substr(0, end), ++number);
      input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
  }
  if (host::pendingMainQueueItems() != 0) {
    std::abort();
  }
  host::forwarderLog().clear();
  return 0;
}
