/*
 * Connects scenes to a SceneDelegate and checks the window it builds, what it passes to the
 * forwarder, and in which order. A window scene should end with a visible key window whose root is
 * a BridgeViewController, and the forwarder should hear of the connection only after that; a plain
 * scene should get neither window nor record. The forwarder log and the window message counter are
 * the two witnesses, so both are switched on before each test. Replacement and ownership are
 * judged by comparing pointers and reference counts.
 */
#include "app/scene_delegate.h"

#include <gtest/gtest.h>

#include "platform/host/forwarder_log.h"
#include "platform/host/window_messages.h"
#include "platform/host/channel/output.h"
#include "platform/host/channel/writer.h"
#include "platform/runtime.h"

namespace {

using What = host::Forwarded::What;

class SceneDelegateTest : public ::testing::Test {
 protected:
  // Both switches are set before any window is made, so the message counts used below cover a
  // window's whole life.
  void SetUp() override {
    host::forwarderLog().setKeepsRecords(true);
    host::windowMessages().setCounting(true);
  }

  // Gives a new session at each call, so two scenes made with it never share one; a test that
  // needs a scene's session asks the scene for it.
  static std::shared_ptr<UISceneSession> session() {
    return std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication);
  }

  host::OutputCapture capture_;
  host::ChannelWriter writer_;  // would write a line for anything forwarded
  std::shared_ptr<SceneDelegate> delegate_ = std::make_shared<SceneDelegate>();
  std::shared_ptr<UISceneConnectionOptions> options_ = std::make_shared<UISceneConnectionOptions>();
};

TEST_F(SceneDelegateTest, ASceneThatIsNoWindowSceneGetsNoWindowAndIsNotForwarded) {
  // The base class, not UIWindowScene: the delegate has nothing to attach a window to.
  auto scene = std::make_shared<UIScene>(session());
  delegate_->sceneWillConnectToSessionOptions(scene, scene->session(), options_);
  EXPECT_EQ(delegate_->window(), nullptr);
  EXPECT_TRUE(host::forwarderLog().records().empty());
  EXPECT_TRUE(capture_.text().empty());
}

TEST_F(SceneDelegateTest, ASceneThatIsNoWindowSceneKeepsAWindowItAlreadyHeld) {
  auto window = UIWindow::initWithWindowScene(std::make_shared<UIWindowScene>(session()));
  delegate_->setWindow(window);
  auto scene = std::make_shared<UIScene>(session());
  delegate_->sceneWillConnectToSessionOptions(scene, scene->session(), options_);
  EXPECT_EQ(delegate_->window(), window);
  // Holding on to the window is not enough: it must not be shown again or made key on account of a
  // scene it has nothing to do with.
  EXPECT_EQ(host::windowMessages().count(*window), 0);
  EXPECT_TRUE(host::forwarderLog().records().empty());
}

TEST_F(SceneDelegateTest, OpenedURLsAndActivitiesOfEverySceneReachTheForwarderAsReceived) {
  // One scene of each kind, because links and activities are to be forwarded for both, unlike
  // connections.
  const std::shared_ptr<UIScene> scenes[] = {std::make_shared<UIScene>(session()),
                                             std::make_shared<UIWindowScene>(session())};
  for (const auto& scene : scenes) {
    // Each round reads its records from index 0, so those of the round before must go first.
    host::forwarderLog().clear();
    auto first = std::make_shared<UIOpenURLContext>(NSURL::URLWithString("myapp://a"));
    auto second = std::make_shared<UIOpenURLContext>(NSURL::URLWithString("https://example.com/b.pdf"));
    const UIOpenURLContextSet contexts{first, second};
    auto activity = std::make_shared<NSUserActivity>("NSUserActivityTypeBrowsingWeb");

    delegate_->sceneOpenURLContexts(scene, contexts);
    // An empty set is still forwarded: the delegate does not filter, and the count of three below
    // depends on this record.
    delegate_->sceneOpenURLContexts(scene, {});
    delegate_->sceneContinueUserActivity(scene, activity);

    const auto& records = host::forwarderLog().records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].what, What::openURL);
    EXPECT_EQ(records[0].scene, scene);
    // Compares sets of shared pointers, so it holds only if the very same context objects arrived,
    // not equal copies.
    EXPECT_EQ(records[0].contexts, contexts);
    EXPECT_EQ(records[1].what, What::openURL);
    EXPECT_TRUE(records[1].contexts.empty());
    EXPECT_EQ(records[2].what, What::continueUserActivity);
    EXPECT_EQ(records[2].scene, scene);
    EXPECT_EQ(records[2].userActivity, activity);
    // Holds for the window scene too, because neither callback connects it, and only a connection
    // brings a window.
    EXPECT_EQ(delegate_->window(), nullptr);
  }
}

TEST_F(SceneDelegateTest, TheForwarderLearnsOfAConnectionOnlyOnceTheWindowIsUp) {
  auto scene = std::make_shared<UIWindowScene>(session());
  // A snapshot of the window's state at the moment the forwarder is told. Reading the same values
  // after the call would show the final state and say nothing about the order.
  struct Seen {
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
    bool key = false;
    bool visible = false;
    bool loaded = false;
  } seen;
  host::forwarderLog().setObserver([&](const host::Forwarded&) {
    seen.window = delegate_->window();
    // If the forwarder were told too early there would be no window yet; the snapshot then stays
    // empty and the null check after the call reports it.
    if (seen.window) {
      seen.root = seen.window->rootViewController();
      seen.key = seen.window->isKeyWindow();
      seen.visible = !seen.window->isHidden();
      // The null test comes first, so a window without a root controller counts as not loaded
      // instead of being dereferenced.
      seen.loaded = seen.root && seen.root->isViewLoaded();
    }
  });

  delegate_->sceneWillConnectToSessionOptions(scene, scene->session(), options_);

  const auto& records = host::forwarderLog().records();
  // Exactly one record, so the snapshot cannot have been overwritten by a later notification.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].what, What::connect);
  EXPECT_EQ(records[0].scene, scene);
  EXPECT_EQ(records[0].session, scene->session());
  EXPECT_EQ(records[0].options, options_);
  ASSERT_NE(seen.window, nullptr);
  EXPECT_EQ(seen.window->windowScene(), scene);
  EXPECT_NE(std::dynamic_pointer_cast<BridgeViewController>(seen.root), nullptr);
  EXPECT_TRUE(seen.key);
  EXPECT_TRUE(seen.visible);
  EXPECT_TRUE(seen.loaded) << "the web app loads when the window is shown";
  // The window seen by the observer is the one kept, so it was not swapped after the forwarder had
  // been told.
  EXPECT_EQ(delegate_->window(), seen.window);
  // The window holds the controller; the delegate keeps no reference of its own.
  EXPECT_EQ(seen.root.use_count(), 2);
}

TEST_F(SceneDelegateTest, TwoWindowScenesGetTwoWindowsAndTwoControllers) {
  // A second delegate, since each one holds a single window; connecting both scenes to one
  // delegate would replace the first window instead.
  auto otherDelegate = std::make_shared<SceneDelegate>();
  auto firstScene = std::make_shared<UIWindowScene>(session());
  auto secondScene = std::make_shared<UIWindowScene>(session());
  delegate_->sceneWillConnectToSessionOptions(firstScene, firstScene->session(), options_);
  otherDelegate->sceneWillConnectToSessionOptions(secondScene, secondScene->session(), options_);
  ASSERT_NE(delegate_->window(), nullptr);
  ASSERT_NE(otherDelegate->window(), nullptr);
  EXPECT_NE(delegate_->window(), otherDelegate->window());
  EXPECT_EQ(delegate_->window()->windowScene(), firstScene);
  EXPECT_EQ(otherDelegate->window()->windowScene(), secondScene);
  auto firstRoot = delegate_->window()->rootViewController();
  auto secondRoot = otherDelegate->window()->rootViewController();
  EXPECT_NE(firstRoot, secondRoot);
  // The casts are used without a null check, which relies on every window's root being a
  // BridgeViewController, as the test above establishes.
  auto firstBridge = std::dynamic_pointer_cast<BridgeViewController>(firstRoot)->bridge();
  auto secondBridge = std::dynamic_pointer_cast<BridgeViewController>(secondRoot)->bridge();
  ASSERT_NE(firstBridge, nullptr);
  EXPECT_NE(firstBridge, secondBridge);
  // The link must run both ways: the controller owns up to its bridge, and the bridge names that
  // same controller.
  EXPECT_EQ(firstBridge->viewController(), firstRoot);
}

TEST_F(SceneDelegateTest, ASecondConnectionReplacesTheWindowAndSendsTheOldOneNothing) {
  auto scene = std::make_shared<UIWindowScene>(session());
  delegate_->sceneWillConnectToSessionOptions(scene, scene->session(), options_);
  auto oldWindow = delegate_->window();
  auto oldRoot = oldWindow->rootViewController();
  // The baseline is taken after the first connection, because showing the window already sent it
  // messages; only growth beyond this number would count as a message during replacement.
  const int oldMessages = host::windowMessages().count(*oldWindow);
  ASSERT_GT(oldMessages, 0);  // the first connection did send it messages

  // The same scene and session again, so nothing but the repeated call can account for a new
  // window.
  delegate_->sceneWillConnectToSessionOptions(scene, scene->session(), options_);
  auto newWindow = delegate_->window();
  ASSERT_NE(newWindow, nullptr);
  EXPECT_NE(newWindow, oldWindow);
  EXPECT_NE(newWindow->rootViewController(), oldRoot);
  EXPECT_TRUE(newWindow->isKeyWindow());
  // One record for each connection: the repeat is forwarded like the first.
  EXPECT_EQ(host::forwarderLog().records().size(), 2u);
  // The delegate let the old window go and sent it nothing on the way.
  EXPECT_EQ(host::windowMessages().count(*oldWindow), oldMessages);
  // The one remaining owner is the local variable, so neither the delegate nor the new window's
  // setup still holds the old one.
  EXPECT_EQ(oldWindow.use_count(), 1);
}

TEST_F(SceneDelegateTest, WindowIsAPlainStrongPropertyThePlatformMayWrite) {
  auto window = UIWindow::initWithWindowScene(std::make_shared<UIWindowScene>(session()));
  delegate_->setWindow(window);
  EXPECT_EQ(delegate_->window(), window);
  delegate_->setWindow(nullptr);
  EXPECT_EQ(delegate_->window(), nullptr);
}

}  // namespace
