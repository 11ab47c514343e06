/*
 * Checks how the runtime takes a call from the web side to a plugin method and its answer back to
 * a sink. Calls run on a thread of their own, so tests use waitIdle before they read the sink or
 * the plugins' static fields. Unknown targets are refused by the runtime and reach no plugin. The
 * later tests look at a single HostCall, at the sink that writes channel lines, and at whether a
 * large result is copied on its way.
 */
#include "platform/host/runtime.h"

#include <gtest/gtest.h>

#include "platform/host/call_sink.h"
#include "platform/host/host_call.h"
#include "platform/host/channel/output.h"
#include "platform/host/channel/writer.h"
#include "support/test_plugins.h"

namespace {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Plugins are made in a step after the runtime itself, since each one is given the runtime as
    // its bridge.
    runtime_ = host::Runtime::make(controller_, sink_);
    runtime_->loadPlugins();
  }

  std::shared_ptr<UIViewController> controller_ = std::make_shared<UIViewController>();
  std::shared_ptr<host::RecordingSink> sink_ = std::make_shared<host::RecordingSink>();
  std::shared_ptr<host::Runtime> runtime_;
};

TEST_F(RuntimeTest, MakesOneInstanceOfEachPluginClassWithTheVeryBridge) {
  auto plugin = std::dynamic_pointer_cast<EchoTestPlugin>(runtime_->plugin("EchoTest"));
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->bridge(), runtime_);
  EXPECT_EQ(plugin->pluginId(), "EchoTestPlugin");
  EXPECT_EQ(runtime_->viewController(), controller_);
  // Loading again must keep the instances that exist, along with any state they hold.
  runtime_->loadPlugins();
  EXPECT_EQ(runtime_->plugin("EchoTest"), plugin);
}

TEST_F(RuntimeTest, RunsACallOnTheCallThreadAndDeliversItsAnswer) {
  // The flag is static and outlives a test, so it is cleared before the call.
  EchoTestPlugin::ranOnMainThread = false;
  runtime_->call(1, "EchoTest", "echo", {{"text", "hallo"}});
  runtime_->waitIdle();
  auto answers = sink_->answersFor(1);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0].resolved);
  EXPECT_EQ(answers[0].resolved->at("text"), "hallo");
  EXPECT_FALSE(EchoTestPlugin::ranOnMainThread);
  EXPECT_TRUE(runtime_->unansweredCalls().empty());
}

// JSON compares 1 with 1.0, and 2^64 - 1 with 2^64, as equal numbers; the listing of unanswered
// calls must still name the one that waits, as the web app wrote it.
TEST_F(RuntimeTest, UnansweredCallsAreToldApartFromAnsweredOnesWhoseIdsCompareEqual) {
  // Ids are kept as text and parsed, so that 1 stays an integer and 1.0 a floating-point number.
  // 18446744073709551616 is beyond 64 bits and is read as a double, and 2^64 - 1 rounds to that
  // same double when the two are compared.
  struct Case {
    const char* waiting;
    const char* answered;
  };
  const Case cases[] = {
      {"1", "1.0"},
      {"1.0", "1"},
      {"18446744073709551615", "18446744073709551616"},
      {"\"a\"", "\"a\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.waiting) + " waits, " + c.answered + " is answered");
    const auto waiting = host::CallId::parse(c.waiting);
    runtime_->call(waiting, "HoldTest", "hold", {});
    runtime_->call(host::CallId::parse(c.answered), "EchoTest", "echo", {});
    // Idle means that no call is running; the held call is still unanswered when this returns.
    runtime_->waitIdle();
    const auto open = runtime_->unansweredCalls();
    ASSERT_EQ(open.size(), 1u);
    // Text and type are compared because == would accept the answered id as well.
    EXPECT_EQ(open[0].dump(), waiting.dump());
    EXPECT_EQ(open[0].type(), waiting.type());
    HoldTestPlugin::releaseAll();
    // A released call is never answered: it stays on the list, and the next case starts afresh.
    runtime_ = host::Runtime::make(controller_, sink_);
    runtime_->loadPlugins();
  }
}

TEST_F(RuntimeTest, AValueThatIsNotAStringReadsAsAbsent) {
  // A number, null, an object and a missing key must all read alike.
  for (const auto& args : {nlohmann::json{{"text", 5}}, nlohmann::json{{"text", nullptr}},
                           nlohmann::json{{"text", {{"a", 1}}}}, nlohmann::json::object()}) {
    SCOPED_TRACE(args.dump());
    // The arguments double as the id, so each round finds its own answer in the shared sink.
    runtime_->call(args.dump(), "EchoTest", "echo", args);
    runtime_->waitIdle();
    auto answers = sink_->answersFor(args.dump());
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].resolved->at("text"), "(absent)");
  }
}

TEST_F(RuntimeTest, RefusesUnknownPluginsAndMethodsItself) {
  // Static like the other flag. It must stay 0, which shows that the refused method's body never
  // ran.
  EchoTestPlugin::hiddenCalls = 0;
  runtime_->call(1, "Nobody", "echo", {});
  runtime_->call(2, "EchoTest", "nothing", {});
  runtime_->call(3, "EchoTest", "hidden", {});
  // The plugin's id is not its public name: "EchoTest" finds the plugin, this doesn't.
  runtime_->call(4, "EchoTestPlugin", "echo", {});
  runtime_->waitIdle();
  const auto refusals = sink_->refusals();
  ASSERT_EQ(refusals.size(), 4u);
  using Refusal = std::pair<host::CallId, std::string>;
  EXPECT_EQ(refusals[0], (Refusal{1, "unknown plugin \"Nobody\""}));
  EXPECT_EQ(refusals[1], (Refusal{2, "unknown method \"nothing\" of plugin \"EchoTest\""}));
  EXPECT_EQ(refusals[2], (Refusal{3, "unknown method \"hidden\" of plugin \"EchoTest\""}));
  EXPECT_EQ(refusals[3], (Refusal{4, "unknown plugin \"EchoTestPlugin\""}));
  EXPECT_EQ(EchoTestPlugin::hiddenCalls, 0);
  EXPECT_TRUE(sink_->answers().empty());
}

TEST_F(RuntimeTest, ASecondAnswerIsReportedAndGoesNowhereElse) {
  runtime_->call("x", "EchoTest", "twice", {});
  runtime_->waitIdle();
  auto answers = sink_->answersFor("x");
  // The second answer shows up as an id in answeredTwiceIds, never as another answer.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].resolved);
  EXPECT_EQ(sink_->answeredTwiceIds(), (std::vector<host::CallId>{"x"}));
}

TEST(HostCall, KeepsTheFirstAnswerWhicheverKind) {
  auto sink = std::make_shared<host::RecordingSink>();
  auto call = std::make_shared<host::HostCall>(9, nlohmann::json::object(), sink);
  EXPECT_FALSE(call->isAnswered());
  // A rejection settles a call just as a resolution does. The two answers after it are dropped,
  // and each is reported, hence 2 below.
  call->reject("nein");
  call->resolve({{"status", "gespeichert"}});
  call->reject("nochmal");
  EXPECT_TRUE(call->isAnswered());
  ASSERT_EQ(sink->answers().size(), 1u);
  EXPECT_EQ(sink->answers()[0].rejected, "nein");
  EXPECT_EQ(sink->answeredTwiceIds().size(), 2u);
}

TEST(RuntimeOutput, TheChannelWritersSinkWritesAnswersAndRefusalsAsChannelLines) {
  host::OutputCapture capture;
  host::ChannelWriter writer;
  auto runtime = host::Runtime::make({}, writer.answers());
  runtime->loadPlugins();
  runtime->call(5, "EchoTest", "echo", {{"text", "a"}});
  runtime->call(6, "EchoTest", "twice", {});
  // Waiting here fixes the order of the lines: the answers come from the call thread, and the
  // refusal of 7 must follow them.
  runtime->waitIdle();
  runtime->call(7, "Nobody", "echo", {});
  auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 4u);
  // Compared as raw text, since parsing would hide differences in spacing.
  EXPECT_EQ(capture.text().substr(0, capture.text().find('\n')), "{\"id\": 5, \"resolved\": {\"text\": \"a\"}}");
  EXPECT_EQ(lines[1], (host::Json{{"id", 6}, {"resolved", host::Json::object()}}));
  EXPECT_EQ(lines[2], (host::Json{{"id", 6}, {"error", "call answered twice"}}));
  EXPECT_EQ(lines[3], (host::Json{{"id", 7}, {"error", "unknown plugin \"Nobody\""}}));
}

}  // namespace

namespace {

// Sees where the text of a resolved map lives when the answer arrives.
class AddressSink : public host::CallSink {
 public:
  // Keeps the address alone. It is compared later and never read through, so it doesn't matter
  // whether the result still exists by then.
  void resolved(const host::CallId&, const PluginResult& result) override { text = result.at("base64").data(); }
  void rejected(const host::CallId&, const std::string&) override {}
  void answeredTwice(const host::CallId&) override {}
  void refused(const host::CallId&, const std::string&) override {}
  const char* text = nullptr;
};

TEST(HostCall, HandsTheResolvedTextOnWithoutCopyingIt) {
  auto sink = std::make_shared<AddressSink>();
  auto call = std::make_shared<host::HostCall>(1, nlohmann::json::object(), sink);
  // A megabyte is far beyond a string's inner buffer, so its characters live on the heap and keep
  // their address when the string is moved. Short text could change its address even without a
  // real copy.
  PluginResult result{{"base64", std::string(1 << 20, 'A')}, {"name", "beleg.pdf"}};
  // Taken before the move, after which result's contents may no longer be relied on.
  const char* made = result.at("base64").data();
  call->resolve(std::move(result));
  // On char pointers EXPECT_EQ compares addresses, not characters, which is what is wanted here.
  EXPECT_EQ(sink->text, made);
}

}  // namespace
