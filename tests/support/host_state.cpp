#include "host_state.h"

#include <optional>

#include "platform/host/event_editor.h"
#include "platform/host/forwarder_log.h"
#include "platform/host/main_queue.h"
#include "platform/host/memory_budget.h"
#include "platform/host/runtime.h"
#include "platform/host/url_access.h"
#include "platform/host/window_messages.h"
#include "platform/uikit.h"

namespace testsupport {
namespace {

// Work items may present editors and dismissals may queue work, so the two settle together.
// Top-most first: an editor that presents another would dismiss that one instead of itself.
void settleMainQueueAndEditors() {
  for (;;) {
    host::drainMainQueue();
    const auto open = host::openEventEditors();
    if (open.empty()) return;
    for (auto editor = open.rbegin(); editor != open.rend(); ++editor) {
      (*editor)->dismissViewControllerAnimatedCompletion(false, nullptr);
    }
    // An editor whose presenter is gone cannot be dismissed; it leaves the list when its last
    // holder lets it go, and waiting here would never end.
    if (host::pendingMainQueueItems() == 0 && host::openEventEditors().size() >= open.size()) return;
  }
}

}  // namespace

void resetHostState() {
  host::setEventEditorObserver(nullptr);
  host::forwarderLog().setObserver(nullptr);

  settleMainQueueAndEditors();

  host::forwarderLog().setKeepsRecords(false);
  host::forwarderLog().clear();
  host::windowMessages().setCounting(false);
  host::windowMessages().clear();
  UIPasteboard::generalPasteboard()->setItems({});
  host::urlAccess().reset();
  host::setMemoryBudgetForTesting(std::nullopt);
  host::setRefusesMethodDescriptorsForTesting(false);
}

}  // namespace testsupport
