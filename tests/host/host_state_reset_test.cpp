// The reset of the host's process-wide state: every piece a test can change comes back as a fresh
// process has it, whether the reset is called by hand or runs between two tests by itself.
#include "support/host_state.h"

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dispatch.h"
#include "platform/eventkitui.h"
#include "platform/foundation.h"
#include "platform/host/event_editor.h"
#include "platform/host/forwarder_log.h"
#include "platform/host/main_queue.h"
#include "platform/host/memory_budget.h"
#include "platform/host/runtime.h"
#include "platform/host/url_access.h"
#include "platform/host/window_messages.h"
#include "platform/runtime.h"
#include "platform/uikit.h"
#include "platform/uniformtypeidentifiers.h"

namespace {

constexpr std::size_t kLeftBudget = 4321;
const std::string kLeftUrl = "file:///liegen/gelassen.pdf";

// Static, because the observers and the work item that hear and set them may outlive the test
// that left them behind.
int editorChangesHeard = 0;
int forwardsHeard = 0;
bool leftWorkRan = false;

// What a test that leaves its state behind keeps alive past its end.
struct Leftovers {
  std::shared_ptr<UIWindowScene> scene;
  std::shared_ptr<UIWindow> window;
  std::shared_ptr<UIViewController> presenter;
};

std::shared_ptr<UIWindowScene> makeWindowScene() {
  return std::make_shared<UIWindowScene>(std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication));
}

// Moves each piece away from how a fresh process has it, and checks that it moved, so that a
// later check of the fresh state cannot pass for a piece that was never changed.
void changeEveryPiece(Leftovers& left) {
  auto pasteboard = UIPasteboard::generalPasteboard();
  pasteboard->setURLs({NSURL::URLWithString(kLeftUrl)});
  ASSERT_TRUE(pasteboard->URLs().has_value());

  host::urlAccess().setKeepsRecord(true);
  host::urlAccess().setGranted(kLeftUrl, true);
  host::urlAccess().setGrantedByDefault(true);
  ASSERT_TRUE(NSURL::URLWithString(kLeftUrl)->startAccessingSecurityScopedResource());
  ASSERT_EQ(host::urlAccess().events().size(), 1u);

  host::setMemoryBudgetForTesting(kLeftBudget);
  ASSERT_EQ(host::memoryBudget(), kLeftBudget);
  host::setRefusesMethodDescriptorsForTesting(true);
  ASSERT_EQ(PluginMethod::make("probe", PluginReturnPromise), nullptr);

  left.scene = makeWindowScene();
  host::forwarderLog().setKeepsRecords(true);
  host::forwarderLog().setObserver([](const host::Forwarded&) { ++forwardsHeard; });
  SceneDelegateForwarder::shared()->sceneContinueUserActivity(left.scene, std::make_shared<NSUserActivity>("a"));
  ASSERT_EQ(host::forwarderLog().records().size(), 1u);

  host::windowMessages().setCounting(true);
  left.window = UIWindow::initWithWindowScene(left.scene);
  left.window->makeKeyAndVisible();
  ASSERT_GT(host::windowMessages().count(*left.window), 0);

  left.presenter = std::make_shared<UIViewController>();
  left.presenter->presentViewControllerAnimatedCompletion(std::make_shared<EKEventEditViewController>(), false, nullptr);
  ASSERT_EQ(host::openEventEditors().size(), 1u);
  // Set after the presentation, so that a dismissal during the reset would be the first it hears.
  host::setEventEditorObserver([](const host::EditorChange&) { ++editorChangesHeard; });

  leftWorkRan = false;
  dispatch::async(dispatch::mainQueue(), [] { leftWorkRan = true; });
  ASSERT_EQ(host::pendingMainQueueItems(), 1u);
}

// Checks each piece by what it does, not by a flag; the probes leave nothing behind.
void expectEveryPieceFresh(const Leftovers& left) {
  EXPECT_EQ(host::pendingMainQueueItems(), 0u);
  if (left.presenter) {
    EXPECT_TRUE(leftWorkRan) << "the queued work item was dropped instead of run";
    EXPECT_EQ(left.presenter->presentedViewController(), nullptr) << "the editor was not dismissed";
  }
  EXPECT_TRUE(host::openEventEditors().empty());

  auto pasteboard = UIPasteboard::generalPasteboard();
  EXPECT_FALSE(pasteboard->URLs().has_value());
  EXPECT_EQ(pasteboard->dataForPasteboardType(UTType::pdf()->identifier()), nullptr);

  EXPECT_TRUE(host::urlAccess().events().empty()) << "the access record was not forgotten";
  EXPECT_FALSE(NSURL::URLWithString(kLeftUrl)->startAccessingSecurityScopedResource()) << "a grant survived";
  EXPECT_FALSE(NSURL::URLWithString("file:///sonst/etwas.pdf")->startAccessingSecurityScopedResource())
      << "granting by default survived";
  EXPECT_TRUE(host::urlAccess().events().empty()) << "the access record is still kept";

  EXPECT_NE(host::memoryBudget(), kLeftBudget) << "the test's memory budget survived";
  EXPECT_NE(PluginMethod::make("probe", PluginReturnPromise), nullptr) << "descriptors are still refused";

  EXPECT_TRUE(host::forwarderLog().records().empty());
  const int forwardsBefore = forwardsHeard;
  SceneDelegateForwarder::shared()->sceneContinueUserActivity(makeWindowScene(), std::make_shared<NSUserActivity>("b"));
  EXPECT_TRUE(host::forwarderLog().records().empty()) << "the forwarder still keeps records";
  EXPECT_EQ(forwardsHeard, forwardsBefore) << "the forwarder's observer survived";

  if (left.window) {
    EXPECT_EQ(host::windowMessages().count(*left.window), 0) << "window counts were not forgotten";
  }
  const auto probeWindow = UIWindow::initWithWindowScene(makeWindowScene());
  probeWindow->makeKeyAndVisible();
  EXPECT_EQ(host::windowMessages().count(*probeWindow), 0) << "window messages are still counted";

  const int editorChangesBefore = editorChangesHeard;
  const auto probePresenter = std::make_shared<UIViewController>();
  probePresenter->presentViewControllerAnimatedCompletion(std::make_shared<EKEventEditViewController>(), false, nullptr);
  probePresenter->dismissViewControllerAnimatedCompletion(false, nullptr);
  EXPECT_EQ(editorChangesHeard, editorChangesBefore) << "the editor observer survived";
}

TEST(HostStateReset, PutsBackEveryPieceATestCanChange) {
  Leftovers left;
  changeEveryPiece(left);
  if (HasFatalFailure()) return;
  const int editorChangesBefore = editorChangesHeard;
  testsupport::resetHostState();
  EXPECT_EQ(editorChangesHeard, editorChangesBefore) << "an observer heard the reset's own dismissal";
  expectEveryPieceFresh(left);
}

// Editors stacked one on another are taken down whole, whichever presents which.
TEST(HostStateReset, TakesDownStackedEditorsAndThoseItsWorkItemsPresent) {
  const auto presenter = std::make_shared<UIViewController>();
  const auto bottom = std::make_shared<EKEventEditViewController>();
  presenter->presentViewControllerAnimatedCompletion(bottom, false, nullptr);
  bottom->presentViewControllerAnimatedCompletion(std::make_shared<EKEventEditViewController>(), false, nullptr);
  const auto later = std::make_shared<UIViewController>();
  dispatch::async(dispatch::mainQueue(), [later] {
    later->presentViewControllerAnimatedCompletion(std::make_shared<EKEventEditViewController>(), false, nullptr);
  });
  ASSERT_EQ(host::openEventEditors().size(), 2u);

  testsupport::resetHostState();

  EXPECT_TRUE(host::openEventEditors().empty());
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  EXPECT_EQ(later->presentedViewController(), nullptr);
  EXPECT_EQ(host::pendingMainQueueItems(), 0u);
}

// Two tests in this order: CTest runs them in one process as host_state_reset_between_tests, so
// the second sees whatever the first left, unless the reset between them took it away.
Leftovers& leftByTheFirstTest() {
  static Leftovers left;
  return left;
}

TEST(HostStateBetweenTests, AFirstTestLeavesEveryPieceChanged) { changeEveryPiece(leftByTheFirstTest()); }

TEST(HostStateBetweenTests, TheNextFindsEveryPieceFresh) { expectEveryPieceFresh(leftByTheFirstTest()); }

}  // namespace
