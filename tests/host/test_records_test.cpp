// The records the host keeps for tests cost the app nothing: a session that no test watches
// keeps none of them, however long it runs.
#include <gtest/gtest.h>

#include "platform/foundation.h"
#include "platform/host/forwarder_log.h"
#include "platform/host/url_access.h"
#include "platform/runtime.h"

namespace {

TEST(TestRecords, TheForwarderKeepsNothingUnlessAskedButItsObserverHearsEverything) {
  auto scene = std::make_shared<UIScene>(std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication));
  int heard = 0;
  // Heard even though keeping is still off. The lambda holds a local by reference, so nothing may
  // be forwarded between this test's end and the observer being cleared.
  host::forwarderLog().setObserver([&](const host::Forwarded&) { ++heard; });
  for (int i = 0; i < 3; ++i) {
    SceneDelegateForwarder::shared()->sceneContinueUserActivity(scene, std::make_shared<NSUserActivity>("a"));
  }
  EXPECT_TRUE(host::forwarderLog().records().empty());
  EXPECT_EQ(heard, 3);

  host::forwarderLog().setKeepsRecords(true);
  SceneDelegateForwarder::shared()->sceneContinueUserActivity(scene, std::make_shared<NSUserActivity>("b"));
  // Only "b" is there: switching the records on does not bring back the three "a" activities
  // forwarded before. The assertion is fatal because the next line reads element 0.
  ASSERT_EQ(host::forwarderLog().records().size(), 1u);
  EXPECT_EQ(host::forwarderLog().records()[0].userActivity->activityType(), "b");
}

TEST(TestRecords, UrlAccessKeepsNoRecordUnlessAskedAndStillAnswers) {
  host::urlAccess().setGranted("file:///beleg.pdf", true);
  const auto url = NSURL::URLWithString("file:///beleg.pdf");
  EXPECT_TRUE(url->startAccessingSecurityScopedResource());
  url->stopAccessingSecurityScopedResource();
  EXPECT_TRUE(host::urlAccess().events().empty());

  host::urlAccess().setKeepsRecord(true);
  EXPECT_TRUE(url->startAccessingSecurityScopedResource());
  // The earlier start and stop left no trace, so the one start after the switch is the whole list.
  // Comparing all of it also catches an extra event.
  EXPECT_EQ(host::urlAccess().events(),
            (std::vector<host::UrlAccessEvent>{{host::UrlAccessEvent::Kind::start, "file:///beleg.pdf", true}}));
}

}  // namespace
