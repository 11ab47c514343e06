/*
 * Follows a plugin call through the host: the Runtime finds plugin and method, the method runs off
 * the main thread with a HostCall, and the HostCall passes the first answer to its sink.
 * RecordingSink shows the answers, OutputCapture the lines that the runtime writes itself. Calls
 * made through the runtime finish on another thread, so the tests call waitIdle() before they look
 * at results. The static members of EchoTestPlugin outlive a test and are reset where they are
 * checked.
 */
#include "platform/host/runtime.h"

#include <gtest/gtest.h>

#include "platform/host/call_sink.h"
#include "platform/host/host_call.h"
#include "platform/host/output.h"
#include "test_plugins.h"

namespace {

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    runtime_ = host::Runtime::make(controller_, sink_);
    runtime_->loadPlugins();
  }

  std::shared_ptr<UIViewController> controller_ = std::make_shared<UIViewController>();
  std::shared_ptr<host::RecordingSink> sink_ = std::make_shared<host::RecordingSink>();
  std::shared_ptr<host::Runtime> runtime_;
  host::OutputCapture capture_;
};

TEST_F(RuntimeTest, MakesOneInstanceOfEachPluginClassWithTheVeryBridge) {
  // The lookup goes by jsName(), "EchoTest", and not by the class name, which serves as the plugin
  // id below.
  auto plugin = std::dynamic_pointer_cast<EchoTestPlugin>(runtime_->plugin("EchoTest"));
  ASSERT_NE(plugin, nullptr);
  EXPECT_EQ(plugin->bridge(), runtime_);
  EXPECT_EQ(plugin->pluginId(), "EchoTestPlugin");
  EXPECT_EQ(runtime_->viewController(), controller_);
  // Loading again must keep the existing instance; the pointer comparison would expose a new one.
  runtime_->loadPlugins();
  EXPECT_EQ(runtime_->plugin("EchoTest"), plugin);
}

TEST_F(RuntimeTest, RunsACallOnTheCallThreadAndDeliversItsAnswer) {
  // echo sets this flag but does not clear it, so a value left by an earlier test has to go first.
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

TEST_F(RuntimeTest, AValueThatIsNotAStringReadsAsAbsent) {
  for (const auto& args : {nlohmann::json{{"text", 5}}, nlohmann::json{{"text", nullptr}},
                           nlohmann::json{{"text", {{"a", 1}}}}, nlohmann::json::object()}) {
    SCOPED_TRACE(args.dump());
    // The dumped arguments double as the call id, so that each round finds its own answer in a
    // sink that collects them all.
    runtime_->call(args.dump(), "EchoTest", "echo", args);
    runtime_->waitIdle();
    auto answers = sink_->answersFor(args.dump());
    ASSERT_EQ(answers.size(), 1u);
    // echo puts "(absent)" in place of a missing text, so this shows that the number 5 was not
    // turned into "5" either.
    EXPECT_EQ(answers[0].resolved->at("text"), "(absent)");
  }
}

TEST_F(RuntimeTest, RefusesUnknownPluginsAndMethodsItself) {
  EchoTestPlugin::hiddenCalls = 0;
  runtime_->call(1, "Nobody", "echo", {});
  runtime_->call(2, "EchoTest", "nothing", {});
  // The class publishes this method, so only the check against pluginMethods() can stop the call.
  // The next call uses the class name where jsName() is expected.
  runtime_->call(3, "EchoTest", "hidden", {});
  runtime_->call(4, "EchoTestPlugin", "echo", {});
  runtime_->waitIdle();
  auto lines = capture_.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (host::Json{{"id", 1}, {"error", "unknown plugin \"Nobody\""}}));
  EXPECT_EQ(lines[1], (host::Json{{"id", 2}, {"error", "unknown method \"nothing\" of plugin \"EchoTest\""}}));
  EXPECT_EQ(lines[2]["error"], "unknown method \"hidden\" of plugin \"EchoTest\"");
  EXPECT_EQ(lines[3]["error"], "unknown plugin \"EchoTestPlugin\"");
  EXPECT_EQ(EchoTestPlugin::hiddenCalls, 0);
  // The runtime writes its refusals to the process output and not to the sink, hence four lines
  // there and no answer here.
  EXPECT_TRUE(sink_->answers().empty());
}

TEST_F(RuntimeTest, ASecondAnswerIsReportedAndGoesNowhereElse) {
  runtime_->call("x", "EchoTest", "twice", {});
  runtime_->waitIdle();
  auto answers = sink_->answersFor("x");
  // The method resolves and then rejects. The first answer stands, and of the second only the call
  // id is passed on.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(answers[0].resolved);
  EXPECT_EQ(sink_->answeredTwiceIds(), (std::vector<host::CallId>{"x"}));
}

TEST(HostCall, KeepsTheFirstAnswerWhicheverKind) {
  auto sink = std::make_shared<host::RecordingSink>();
  auto call = std::make_shared<host::HostCall>(9, nlohmann::json::object(), sink);
  EXPECT_FALSE(call->isAnswered());
  call->reject("nein");
  call->resolve({{"status", "gespeichert"}});
  call->reject("nochmal");
  EXPECT_TRUE(call->isAnswered());
  ASSERT_EQ(sink->answers().size(), 1u);
  EXPECT_EQ(sink->answers()[0].rejected, "nein");
  // Of the three answers the first counts; the two later ones are reported one by one, whether
  // they resolve or reject.
  EXPECT_EQ(sink->answeredTwiceIds().size(), 2u);
}

TEST(RuntimeOutput, WritesAnswersAsChannelLines) {
  host::OutputCapture capture;
  // With no sink given, answers go to the process output, which the capture above has already
  // taken over.
  auto runtime = host::Runtime::make({});
  runtime->loadPlugins();
  runtime->call(5, "EchoTest", "echo", {{"text", "a"}});
  runtime->call(6, "EchoTest", "twice", {});
  runtime->waitIdle();
  auto lines = capture.lines();
  // Call 5 gives one line and call 6 gives two, its answer and the report of the second one.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(capture.text().substr(0, capture.text().find('\n')), "{\"id\": 5, \"resolved\": {\"text\": \"a\"}}");
  EXPECT_EQ(lines[1], (host::Json{{"id", 6}, {"resolved", host::Json::object()}}));
  EXPECT_EQ(lines[2], (host::Json{{"id", 6}, {"error", "call answered twice"}}));
}

}  // namespace

namespace {

// Sees where the text of a resolved map lives when the answer arrives.
class AddressSink : public host::CallSink {
 public:
  // Keeps only the address. The sink does not own the map, so the pointer is for comparing and not
  // for reading later.
  void resolved(const host::CallId&, const PluginResult& result) override { text = result.at("base64").data(); }
  void rejected(const host::CallId&, const std::string&) override {}
  void answeredTwice(const host::CallId&) override {}
  const char* text = nullptr;
};

TEST(HostCall, HandsTheResolvedTextOnWithoutCopyingIt) {
  auto sink = std::make_shared<AddressSink>();
  auto call = std::make_shared<host::HostCall>(1, nlohmann::json::object(), sink);
  // A megabyte is far too long to be stored inside the string object, so the characters live on
  // the heap and keep their address when the string is moved. A short text could change its
  // address even without a copy.
  PluginResult result{{"base64", std::string(1 << 20, 'A')}, {"name", "beleg.pdf"}};
  const char* made = result.at("base64").data();
  call->resolve(std::move(result));
  EXPECT_EQ(sink->text, made);
}

}  // namespace
