/*
 * Checks the main queue as the host runs it: work given to dispatch::async waits in a list until
 * host::drainMainQueue runs it on the main thread. Queueing is open to other threads, while
 * draining and touching window state from one stops the program. Nothing runs by itself, so a test
 * queues first, then drains, then looks at the results.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dispatch.h"
#include "platform/host/main_queue.h"
#include "platform/uikit.h"

namespace {

TEST(MainQueue, RunsItemsFirstInFirstOutOnTheMainThreadOnlyWhenDrained) {
  std::vector<int> order;
  std::vector<bool> onMain;
  std::thread other([&] {
    for (int i = 0; i < 3; ++i) {
      // i is copied because the loop has moved on by the time the item runs.
      dispatch::async(dispatch::mainQueue(), [&, i] {
        order.push_back(i);
        onMain.push_back(dispatch::isMainThread());
      });
    }
  });
  // Joined before order is read, so all three items are queued.
  other.join();
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(host::pendingMainQueueItems(), 3u);
  EXPECT_EQ(host::drainMainQueue(), 3u);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(onMain, (std::vector<bool>{true, true, true}));
}

TEST(MainQueue, ItemsQueuedWhileDrainingRunInTheSameDrainAfterTheOthers) {
  std::vector<int> order;
  dispatch::async(dispatch::mainQueue(), [&] {
    order.push_back(1);
    dispatch::async(dispatch::mainQueue(), [&] { order.push_back(3); });
  });
  // Queued before the drain starts, so the item that pushes 3 lands behind it.
  dispatch::async(dispatch::mainQueue(), [&] { order.push_back(2); });
  EXPECT_EQ(host::drainMainQueue(), 3u);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(MainQueue, AnItemReleasesWhatItCapturedOnceItHasRun) {
  auto held = std::make_shared<int>(1);
  std::weak_ptr<int> watch = held;
  dispatch::async(dispatch::mainQueue(), [held] {});
  // From here the queued closure holds the sole strong reference.
  held.reset();
  EXPECT_FALSE(watch.expired());
  host::drainMainQueue();
  EXPECT_TRUE(watch.expired());
}

TEST(MainQueue, OtherThreadsAreNotTheMainThread) {
  bool main = true;
  std::thread([&] { main = dispatch::isMainThread(); }).join();
  EXPECT_FALSE(main);
  EXPECT_TRUE(dispatch::isMainThread());
}

TEST(MainQueueDeathTest, StateOfTheMainQueueTouchedFromAnotherThreadStopsTheProgram) {
  // This style starts the test binary afresh for the child, which suits statements that start
  // threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  dispatch::assertQueue(dispatch::mainQueue());  // the main thread passes
  EXPECT_DEATH(std::thread([] { dispatch::assertQueue(dispatch::mainQueue()); }).join(),
               "expected to run on the main queue");
  EXPECT_DEATH(std::thread([] { host::drainMainQueue(); }).join(), "expected to run on the main queue");
  auto window = UIWindow::initWithWindowScene(
      std::make_shared<UIWindowScene>(std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication)));
  EXPECT_DEATH(std::thread([&] { window->makeKeyAndVisible(); }).join(), "expected to run on the main queue");
}

}  // namespace
