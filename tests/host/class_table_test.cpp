/*
 * Looks up EchoTestPlugin in the class table by name and by type, and expects both ways to give
 * the same entry, whose extra data can build a plugin. Unknown names and unregistered types give a
 * null class.
 */
#include <gtest/gtest.h>

#include "platform/foundation.h"
#include "platform/objc.h"
#include "support/test_plugins.h"

namespace {

TEST(ClassTable, FindsAClassByItsPlainNameAndType) {
  Class byName = objc::classNamed("EchoTestPlugin");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName, objc::classOf<EchoTestPlugin>());
  EXPECT_EQ(NSStringFromClass(byName), "EchoTestPlugin");
  ASSERT_NE(objc::extra<BridgedPluginClass>(byName), nullptr);
  EXPECT_TRUE(objc::extra<BridgedPluginClass>(byName)->makeWithBridge);
  EXPECT_EQ(byName->methods.size(), 3u);
}

TEST(ClassTable, UnknownNamesAndTypesHaveNoClass) {
  EXPECT_EQ(objc::classNamed("NoSuchClass"), nullptr);
  EXPECT_EQ(objc::classOf<NSObject>(), nullptr);
  EXPECT_EQ(NSStringFromClass(nullptr), "");
}

TEST(ClassTable, PublishedMethodsReachTheMostDerivedObject) {
  Class cls = objc::classOf<EchoTestPlugin>();
  // The plugin is built through the table's factory, without a bridge, and the object must still
  // lead back to the entry that made it.
  auto plugin = objc::extra<BridgedPluginClass>(cls)->makeWithBridge(nullptr, "id", "name");
  EXPECT_EQ(objc::classOfObject(*plugin), cls);
}

}  // namespace
