// Feeds arbitrary bytes to the scripted channel, line by line, with the app shell connected and
// the tests' echo and hold plugins to call beside the app's own: no input may crash it or leave
// work unsettled.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/scene_delegate.h"
#include "platform/host/channel/channel.h"
#include "platform/host/channel/output.h"
#include "platform/host/channel/writer.h"
#include "platform/host/main_queue.h"
#include "platform/runtime.h"
#include "support/host_state.h"
#include "support/test_plugins.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::OutputCapture capture;
  host::ChannelWriter writer;
  auto session = std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication);
  auto scene = std::make_shared<UIWindowScene>(session);
  auto delegate = std::make_shared<SceneDelegate>();
  scene->setDelegate(delegate);
  delegate->sceneWillConnectToSessionOptions(scene, session, std::make_shared<UISceneConnectionOptions>());
  auto controller = std::dynamic_pointer_cast<BridgeViewController>(delegate->window()->rootViewController());
  {
    host::Channel channel({scene, std::dynamic_pointer_cast<host::Runtime>(controller->bridge()), "/tmp"}, writer);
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
  // An input must not reach the next through what it left: calls held, records, a pasteboard.
  HoldTestPlugin::releaseAll();
  testsupport::resetHostState();
  return 0;
}
