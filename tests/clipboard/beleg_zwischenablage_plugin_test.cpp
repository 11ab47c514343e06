#include "plugins/clipboard/beleg_zwischenablage_plugin.h"

#include <gtest/gtest.h>

#include "platform/host/runtime.h"
#include "support/fake_bridge.h"

namespace {

using testsupport::FakeBridge;

// A failed ASSERT in here leaves only this helper, and the calling test goes on. The size is
// checked before element 0 is read.
void expectIdentity(const BelegZwischenablagePlugin& plugin) {
  EXPECT_EQ(plugin.identifier(), "BelegZwischenablagePlugin");
  EXPECT_EQ(plugin.jsName(), "BelegZwischenablage");
  ASSERT_EQ(plugin.pluginMethods().size(), 1u);
  ASSERT_NE(plugin.pluginMethods()[0], nullptr);
  EXPECT_EQ(plugin.pluginMethods()[0]->name(), "pdfHolen");
  EXPECT_EQ(plugin.pluginMethods()[0]->returnType(), "promise");
}

TEST(BelegZwischenablagePlugin, ThePlainInitialiserGivesTheFixedIdentity) {
  const auto plugin = std::make_shared<BelegZwischenablagePlugin>();
  expectIdentity(*plugin);
  EXPECT_EQ(plugin->bridge(), nullptr);
}

TEST(BelegZwischenablagePlugin, TheBridgeInitialiserPassesItsArgumentsOnAndKeepsTheFixedIdentity) {
  struct Case {
    std::string pluginId;
    std::string pluginName;
  };
  // In the second case pluginId() gives "andere-id" while identifier() stays
  // "BelegZwischenablagePlugin"; the empty strings show that they are kept and not replaced by a
  // default.
  const Case cases[] = {{"BelegZwischenablagePlugin", "BelegZwischenablage"}, {"andere-id", "AndererName"}, {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE("id \"" + c.pluginId + "\", name \"" + c.pluginName + "\"");
    const auto bridge = std::make_shared<FakeBridge>();
    const auto plugin = std::make_shared<BelegZwischenablagePlugin>(bridge, c.pluginId, c.pluginName);
    expectIdentity(*plugin);
    EXPECT_EQ(plugin->bridge(), bridge);
    EXPECT_EQ(plugin->pluginId(), c.pluginId);
    EXPECT_EQ(plugin->pluginName(), c.pluginName);
  }
}

TEST(BelegZwischenablagePlugin, EachInstanceHasOneDescriptorOfItsOwnThatReadsDoNotRemake) {
  const auto first = std::make_shared<BelegZwischenablagePlugin>();
  const auto second = std::make_shared<BelegZwischenablagePlugin>(std::make_shared<FakeBridge>(), "a", "b");
  // Held from the first read, so a read that remade the table would show a different object.
  const std::shared_ptr<PluginMethod> firstRead = first->pluginMethods().at(0);
  for (int read = 0; read < 3; ++read) {
    ASSERT_EQ(first->pluginMethods().size(), 1u);
    EXPECT_EQ(first->pluginMethods()[0], firstRead);
  }
  EXPECT_NE(first->pluginMethods()[0], second->pluginMethods()[0]);
}

TEST(BelegZwischenablagePluginDeathTest, ARuntimeThatYieldsNoDescriptorStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        host::setRefusesMethodDescriptorsForTesting(true);
        std::make_shared<BelegZwischenablagePlugin>();
      },
      "BelegZwischenablagePlugin: the runtime made no method descriptor");
  EXPECT_DEATH(
      {
        host::setRefusesMethodDescriptorsForTesting(true);
        std::make_shared<BelegZwischenablagePlugin>(std::make_shared<FakeBridge>(), "id", "name");
      },
      "BelegZwischenablagePlugin: the runtime made no method descriptor");
}

TEST(BelegZwischenablagePlugin, TheClassTableHoldsItUnderItsPlainNameWithItsOneMethod) {
  const Class cls = objc::classNamed("BelegZwischenablagePlugin");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, objc::classOf<BelegZwischenablagePlugin>());
  ASSERT_NE(objc::extra<BridgedPluginClass>(cls), nullptr);
  EXPECT_TRUE(cls->make);
  EXPECT_TRUE(objc::extra<BridgedPluginClass>(cls)->makeWithBridge);
  ASSERT_EQ(cls->methods.size(), 1u);
  EXPECT_EQ(cls->methods.begin()->first, "pdfHolen");
}

TEST(BelegZwischenablagePlugin, TheRuntimeFindsItUnderItsScriptName) {
  const auto runtime = host::Runtime::make({});
  runtime->loadPlugins();
  const auto plugin = std::dynamic_pointer_cast<BelegZwischenablagePlugin>(runtime->plugin("BelegZwischenablage"));
  ASSERT_NE(plugin, nullptr);
  // The runtime itself is the bridge of the plugin it loaded.
  EXPECT_EQ(plugin->bridge(), runtime);
}

}  // namespace
