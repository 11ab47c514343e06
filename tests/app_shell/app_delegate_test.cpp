/*
 * Drives an AppDelegate directly, without a running application, and checks what it hands back and
 * what it leaves untouched. The scene configurations it returns are compared field by field and by
 * ownership, and one test follows the delegate class named in them to connect real window scenes.
 * The other callbacks are checked by their absence of effect: no forwarder record, no main queue
 * item, no window and no captured output. The window property is then tested as plain shared
 * ownership.
 */
#include "app/app_delegate.h"

#include <set>

#include <gtest/gtest.h>

#include "app/scene_delegate.h"
#include "platform/host/channel/output.h"
#include "platform/host/channel/writer.h"
#include "platform/host/forwarder_log.h"
#include "platform/host/main_queue.h"
#include "platform/runtime.h"

namespace {

// Gives each test a fresh application and delegate, made by gtest anew for every TEST_F, so a
// window set in one test cannot reach the next.
class AppDelegateTest : public ::testing::Test {
 protected:
  // Runs before the test body, so recording is on before the delegate gets its first callback.
  void SetUp() override { host::forwarderLog().setKeepsRecords(true); }

  // Members are built in declaration order and destroyed in reverse, so the capture exists before
  // the writer does and outlasts it.
  host::OutputCapture capture_;
  host::ChannelWriter writer_;  // would write a line for anything forwarded
  std::shared_ptr<UIApplication> application_ = std::make_shared<UIApplication>();
  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
};

TEST_F(AppDelegateTest, IsFoundByTheNameTheEntryPassesOn) {
  const std::string name = NSStringFromClass(objc::classOf<AppDelegate>());
  EXPECT_EQ(name, "AppDelegate");
  Class cls = objc::classNamed(name);
  ASSERT_NE(cls, nullptr);
  // The class entry makes the object, so the cast yields null if the name leads to some other
  // type; the assertion stops the test before the pointer is used.
  auto made = std::dynamic_pointer_cast<AppDelegate>(cls->make());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->window(), nullptr);
}

TEST_F(AppDelegateTest, EveryConfigurationIsNewWithTheSessionsOwnRole) {
  // The first role comes again at the end, so a configuration cached by role would be noticed; the
  // empty and the custom role must pass through unaltered.
  const std::string roles[] = {UIWindowSceneSessionRoleApplication, UIWindowSceneSessionRoleExternalDisplayNonInteractive,
                               "", "com.example.custom-role", UIWindowSceneSessionRoleApplication};
  // Holding every configuration keeps its address in use. If each were freed after its round, a
  // later one could land at the same address and look like a repeat.
  std::set<std::shared_ptr<UISceneConfiguration>> seen;
  auto options = std::make_shared<UISceneConnectionOptions>();
  for (const auto& role : roles) {
    SCOPED_TRACE(role);
    auto session = std::make_shared<UISceneSession>(role);
    auto configuration = delegate_->applicationConfigurationForConnectingSceneSessionOptions(application_, session, options);
    ASSERT_NE(configuration, nullptr);
    EXPECT_TRUE(seen.insert(configuration).second) << "a configuration was handed out twice";
    EXPECT_EQ(configuration->name(), "Default Configuration");
    EXPECT_EQ(configuration->role(), role);
    EXPECT_EQ(configuration->delegateClass(), objc::classOf<SceneDelegate>());
    EXPECT_EQ(configuration->storyboardName(), std::nullopt);
    EXPECT_EQ(configuration->sceneClass(), nullptr);
  }
  // The delegate keeps none of them.
  for (const auto& configuration : seen) {
    // The loop variable is a reference and adds no owner, so a count of 1 means the set alone
    // holds the configuration.
    EXPECT_EQ(configuration.use_count(), 1);
  }
}

TEST_F(AppDelegateTest, LaunchProceedsWhateverTheOptionsHold) {
  const UIApplicationLaunchOptions withURL{{UIApplicationLaunchOptionsURLKey, NSURL::URLWithString("myapp://x")}};
  const UIApplicationLaunchOptions withActivity{
      {UIApplicationLaunchOptionsUserActivityDictionaryKey, std::make_shared<NSUserActivity>("com.example.view")}};
  const UIApplicationLaunchOptions withOther{{"SomethingElse", nullptr}};
  const UIApplicationLaunchOptions empty;
  // The null entry is cast because a braced list in a range-for needs one element type, and a bare
  // nullptr has a different one from the addresses.
  for (const UIApplicationLaunchOptions* options : {static_cast<const UIApplicationLaunchOptions*>(nullptr), &withURL,
                                                    &withActivity, &withOther, &empty}) {
    EXPECT_TRUE(delegate_->applicationDidFinishLaunchingWithOptions(application_, options));
  }
  EXPECT_TRUE(host::forwarderLog().records().empty());
  EXPECT_EQ(host::pendingMainQueueItems(), 0u);
  EXPECT_EQ(delegate_->window(), nullptr);
  EXPECT_TRUE(capture_.text().empty());
}

TEST_F(AppDelegateTest, LifecycleCallbacksChangeNothingAndCallNothing) {
  delegate_->applicationWillResignActive(application_);
  delegate_->applicationDidEnterBackground(application_);
  delegate_->applicationWillEnterForeground(application_);
  delegate_->applicationDidBecomeActive(application_);
  delegate_->applicationWillTerminate(application_);
  EXPECT_EQ(delegate_->window(), nullptr);
  EXPECT_TRUE(host::forwarderLog().records().empty());
  EXPECT_EQ(host::pendingMainQueueItems(), 0u);
  EXPECT_TRUE(capture_.text().empty());
}

TEST_F(AppDelegateTest, WindowStaysAbsentAfterWindowScenesHaveConnected) {
  auto options = std::make_shared<UISceneConnectionOptions>();
  std::vector<std::shared_ptr<UIScene>> scenes;
  // Two rounds, because a delegate that took over a window only from a second scene would pass
  // with one.
  for (int i = 0; i < 2; ++i) {
    auto session = std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication);
    auto configuration = delegate_->applicationConfigurationForConnectingSceneSessionOptions(application_, session, options);
    // Made from the class in the configuration rather than named directly, so the test follows the
    // link by which a scene gets its delegate.
    auto sceneDelegate = std::dynamic_pointer_cast<UISceneDelegate>(configuration->delegateClass()->make());
    ASSERT_NE(sceneDelegate, nullptr);
    auto scene = std::make_shared<UIWindowScene>(session);
    scene->setDelegate(sceneDelegate);
    sceneDelegate->sceneWillConnectToSessionOptions(scene, session, options);
    ASSERT_NE(std::dynamic_pointer_cast<SceneDelegate>(sceneDelegate)->window(), nullptr);
    // Keeps the scenes alive until the final check, which therefore runs while both are still
    // connected.
    scenes.push_back(scene);
  }
  EXPECT_EQ(delegate_->window(), nullptr);
}

TEST_F(AppDelegateTest, WindowIsAPlainStrongProperty) {
  auto window = UIWindow::initWithWindowScene(
      std::make_shared<UIWindowScene>(std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication)));
  std::weak_ptr<UIWindow> watch = window;
  delegate_->setWindow(window);
  // From here on only the delegate can be keeping the window alive.
  window.reset();
  // This alone would also hold if the window were gone, since both sides would be null; the next
  // check rules that out.
  EXPECT_EQ(delegate_->window(), watch.lock());
  EXPECT_FALSE(watch.expired());
  delegate_->setWindow(nullptr);
  EXPECT_TRUE(watch.expired());
}

}  // namespace
