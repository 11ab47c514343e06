/*
 * Checks how windows, scenes and view controllers refer to one another and when their callbacks
 * run. The tests drive them through public calls and read the effect from their links, from the
 * counters of a controller subclass and from a per-window message count. Completions go through
 * the main queue, so a test has to drain it before it can see them.
 */
#include "platform/uikit.h"

#include <gtest/gtest.h>

#include "platform/host/main_queue.h"
#include "platform/host/window_messages.h"

namespace {

std::shared_ptr<UIWindowScene> makeWindowScene() {
  return std::make_shared<UIWindowScene>(std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication));
}

class RecordingController : public UIViewController {
 public:
  int loads = 0;
  int appeared = 0;
  int disappeared = 0;
  void viewDidLoad() override { ++loads; }

 protected:
  void viewDidAppear(bool) override { ++appeared; }
  void viewDidDisappear(bool) override { ++disappeared; }
};

TEST(UIWindow, BelongsToItsSceneWhichHoldsItWeakly) {
  auto scene = makeWindowScene();
  auto window = UIWindow::initWithWindowScene(scene);
  EXPECT_EQ(window->windowScene(), scene);
  EXPECT_EQ(scene->windows(), (std::vector<std::shared_ptr<UIWindow>>{window}));
  // This was the last owner, so the window dies here, and the scene's list has to come back empty
  // rather than with a null entry.
  window.reset();
  EXPECT_TRUE(scene->windows().empty());
  EXPECT_EQ(UIWindow::initWithWindowScene(nullptr), nullptr);
}

TEST(UIWindow, MakeKeyAndVisibleShowsItLoadsTheRootAndResignsTheFormerKeyWindow) {
  // Has to be on before the first call on a window, or the count of 2 below would come out short.
  host::windowMessages().setCounting(true);
  auto scene = makeWindowScene();
  auto first = UIWindow::initWithWindowScene(scene);
  auto root = std::make_shared<RecordingController>();
  first->setRootViewController(root);
  // Setting the root does not load its view; showing the window does.
  EXPECT_EQ(root->loads, 0);
  EXPECT_TRUE(first->isHidden());
  first->makeKeyAndVisible();
  EXPECT_EQ(root->loads, 1);
  EXPECT_TRUE(first->isKeyWindow());
  EXPECT_FALSE(first->isHidden());
  EXPECT_EQ(scene->keyWindow(), first);

  auto second = UIWindow::initWithWindowScene(scene);
  const int firstMessages = host::windowMessages().count(*first);
  EXPECT_EQ(firstMessages, 2);  // setRootViewController and makeKeyAndVisible
  second->makeKeyAndVisible();
  EXPECT_FALSE(first->isKeyWindow());
  // Losing key status is not counted as a message to the former key window, so the count stays at
  // 2.
  EXPECT_EQ(host::windowMessages().count(*first), firstMessages);
  EXPECT_EQ(scene->keyWindow(), second);
  first->makeKeyAndVisible();
  EXPECT_EQ(root->loads, 1);
}

TEST(UIViewController, PresentsOneAtATimeAndDismissesFromEitherEnd) {
  auto base = std::make_shared<RecordingController>();
  auto first = std::make_shared<RecordingController>();
  auto second = std::make_shared<RecordingController>();
  int completions = 0;
  base->presentViewControllerAnimatedCompletion(first, true, [&] { ++completions; });
  EXPECT_EQ(base->presentedViewController(), first);
  EXPECT_EQ(first->presentingViewController(), base);
  EXPECT_EQ(first->appeared, 1);
  EXPECT_EQ(first->loads, 1);

  // While first is up, a second presentation changes nothing: first stays and second never
  // appears.
  base->presentViewControllerAnimatedCompletion(second, true, nullptr);
  EXPECT_EQ(base->presentedViewController(), first);
  EXPECT_EQ(second->appeared, 0);

  // Called on the presented controller, which presents nothing itself, so it takes itself down.
  first->dismissViewControllerAnimatedCompletion(true, [&] { ++completions; });
  EXPECT_EQ(base->presentedViewController(), nullptr);
  EXPECT_EQ(first->presentingViewController(), nullptr);
  EXPECT_EQ(first->disappeared, 1);
  // Both completions are still queued, although the controllers have already changed state.
  EXPECT_EQ(completions, 0);
  host::drainMainQueue();
  EXPECT_EQ(completions, 2);

  base->presentViewControllerAnimatedCompletion(second, true, nullptr);
  base->dismissViewControllerAnimatedCompletion(true, nullptr);
  EXPECT_EQ(second->disappeared, 1);
  // Nothing is presented any more, so a repeated dismissal must not report a second disappearance.
  base->dismissViewControllerAnimatedCompletion(true, nullptr);
  EXPECT_EQ(second->disappeared, 1);
}

}  // namespace
