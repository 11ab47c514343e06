/*
 * Feeds JSON lines to the host's channel and checks the JSON lines that come back, along with what
 * reaches the scene's delegate. A script goes through run(), which hands it to a fresh channel
 * over the fixture's scene and runtime. Answers are read back from the output capture, while
 * openURL and continueUserActivity show up in the recording delegate and write nothing. A
 * well-formed call is answered under its id, and a line that cannot be used gets an error with its
 * line number. Captured output adds up over a whole test, so a second run() returns the first
 * one's lines too.
 */
#include "platform/host/channel/channel.h"

#include <sstream>

#include <gtest/gtest.h>

#include "platform/host/channel/output.h"
#include "platform/host/channel/writer.h"
#include "support/test_plugins.h"

namespace {

// Both callbacks append to the same scenes list, so its order is the order of the system lines,
// whichever kind they were; urls and activities keep the payloads apart.
class RecordingSceneDelegate : public UISceneDelegate {
 public:
  void sceneOpenURLContexts(const std::shared_ptr<UIScene>& scene, const UIOpenURLContextSet& contexts) override {
    scenes.push_back(scene.get());
    for (const auto& context : contexts) {
      urls.push_back(context->URL()->absoluteString());
    }
  }
  void sceneContinueUserActivity(const std::shared_ptr<UIScene>& scene,
                                 const std::shared_ptr<NSUserActivity>& activity) override {
    scenes.push_back(scene.get());
    activities.push_back(activity->activityType());
  }
  // Raw pointers: the scene holds this delegate, so holding the scene here would make a cycle.
  std::vector<const UIScene*> scenes;
  std::vector<std::string> urls;
  std::vector<std::string> activities;
};

// Members are built in the order they are declared, so capture_ exists before writer_ and the
// channel write anything, and the scene and runtime are ready when the constructor body joins them
// up.
class ChannelTest : public ::testing::Test {
 protected:
  ChannelTest() {
    scene_->setDelegate(delegate_);
    runtime_->loadPlugins();
  }
  // The delegate keeps the scenes it saw, and the scene keeps its delegate.
  ~ChannelTest() override { delegate_->scenes.clear(); }

  // The channel lives for this call only, so line numbers start at 1 again with each script. The
  // return value is everything captured since the fixture was built, not just this script's
  // answers.
  std::vector<host::Json> run(const std::string& script) {
    host::Channel channel({scene_, runtime_, "/tmp"}, writer_);
    std::istringstream input(script);
    channel.run(input);
    return capture_.lines();
  }

  host::OutputCapture capture_;
  host::ChannelWriter writer_;
  std::shared_ptr<RecordingSceneDelegate> delegate_ = std::make_shared<RecordingSceneDelegate>();
  std::shared_ptr<UIScene> scene_ =
      std::make_shared<UIWindowScene>(std::make_shared<UISceneSession>(UIWindowSceneSessionRoleApplication));
  std::shared_ptr<host::Runtime> runtime_ = host::Runtime::make({});
};

// The script holds one bad line per case and each gets exactly one answer, so the answer to
// cases[i] is lines[i] and carries the line number i + 1.
TEST_F(ChannelTest, BadLinesGetTheErrorLineWithTheirNumberAndTheSessionGoesOn) {
  struct Case {
    std::string line;
    std::string error;
  };
  const Case cases[] = {
      {"not json", "not JSON"},
      {"{\"id\": 1, ", "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {"\"text\"", "not a JSON object"},
      {"{}", "not a call, and no kind of line the channel knows"},
      {"{\"weather\": 1}", "not a call, and no kind of line the channel knows"},
      {"{\"id\": 1, \"method\": \"echo\"}", "a call needs \"plugin\" and \"method\" as strings"},
      {"{\"id\": 1, \"plugin\": \"EchoTest\"}", "a call needs \"plugin\" and \"method\" as strings"},
      {"{\"id\": 1, \"plugin\": 3, \"method\": \"echo\"}", "a call needs \"plugin\" and \"method\" as strings"},
      {"{\"plugin\": \"EchoTest\", \"method\": \"echo\"}", "a call needs an \"id\" that is a string or a number"},
      {"{\"id\": [1], \"plugin\": \"EchoTest\", \"method\": \"echo\"}",
       "a call needs an \"id\" that is a string or a number"},
      {"{\"id\": 1, \"plugin\": \"EchoTest\", \"method\": \"echo\", \"args\": [1]}", "\"args\" must be an object"},
      {"{\"id\": 1, \"plugin\": \"EchoTest\", \"method\": \"echo\", \"args\": \"x\"}", "\"args\" must be an object"},
      {"{\"id\": 1, \"plugin\": \"EchoTest\", \"method\": \"echo\", \"extra\": 1}", "a call has no \"extra\""},
      {"{\"system\": 1}", "\"system\" takes an object with one of \"openURL\" or \"continueUserActivity\""},
      {"{\"system\": {\"openURL\": 1}}", "\"system\": \"openURL\" takes a string"},
      {"{\"system\": {\"openURL\": \"\"}}", "\"system\": \"openURL\" takes a URL"},
      {"{\"system\": {\"reboot\": \"now\"}}", "\"system\" knows no \"reboot\""},
  };
  std::string script;
  for (const auto& c : cases) {
    script += c.line + "\n";
  }
  // A valid call after the bad lines proves that none of them ended the session. Its answer
  // carries the id and no line number.
  script += "{\"id\": \"last\", \"plugin\": \"EchoTest\", \"method\": \"echo\", \"args\": {\"text\": \"still here\"}}\n";
  auto lines = run(script);
  // Fatal on purpose: the loop below indexes lines by case and would read past the end if an
  // answer were missing.
  ASSERT_EQ(lines.size(), std::size(cases) + 1);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].line);
    EXPECT_EQ(lines[i], (host::Json{{"error", cases[i].error}, {"line", i + 1}}));
  }
  EXPECT_EQ(lines.back(), (host::Json{{"id", "last"}, {"resolved", {{"text", "still here"}}}}));
}

TEST_F(ChannelTest, SkipsBlankAndCommentLinesButCountsThem) {
  auto lines = run("\n   \n# a comment\n  # another\r\nnope\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["line"], 5);
}

// The answers must come in script order, and the failed call to an unknown plugin in the middle
// must not stop the third. That error is tied to its call by id, not by line number. EchoTest
// answers "(absent)" when no text is passed.
TEST_F(ChannelTest, EachLinesWorkSettlesBeforeTheNext) {
  auto lines = run(
      "{\"id\": 1, \"plugin\": \"EchoTest\", \"method\": \"echo\", \"args\": {\"text\": \"one\"}}\n"
      "{\"id\": 2, \"plugin\": \"Nobody\", \"method\": \"echo\"}\n"
      "{\"id\": 3, \"plugin\": \"EchoTest\", \"method\": \"echo\"}\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["id"], 1);
  EXPECT_EQ(lines[1], (host::Json{{"id", 2}, {"error", "unknown plugin \"Nobody\""}}));
  EXPECT_EQ(lines[2], (host::Json{{"id", 3}, {"resolved", {{"text", "(absent)"}}}}));
}

TEST_F(ChannelTest, SystemLinesReachTheScenesDelegate) {
  auto lines = run(
      "{\"system\": {\"openURL\": \"myapp://beleg/7\"}}\n"
      "{\"system\": {\"continueUserActivity\": \"NSUserActivityTypeBrowsingWeb\"}}\n");
  // System lines that succeed write no answer, so the delegate is the only place where their
  // effect shows.
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(delegate_->urls, (std::vector<std::string>{"myapp://beleg/7"}));
  EXPECT_EQ(delegate_->activities, (std::vector<std::string>{"NSUserActivityTypeBrowsingWeb"}));
  ASSERT_EQ(delegate_->scenes.size(), 2u);
  // Compares addresses: the delegate must be handed this very scene, not an equal one.
  EXPECT_EQ(delegate_->scenes[0], scene_.get());
  EXPECT_EQ(delegate_->scenes[1], scene_.get());
}

TEST_F(ChannelTest, ALineHoldingANulIsNotJsonWhereverTheNulStands) {
  using namespace std::string_literals;
  // The s suffix keeps each literal's full length. Built from a plain char pointer, the first text
  // would end at its NUL and become a valid system line, and the third would be empty and skipped
  // as blank.
  const std::string texts[] = {
      "{\"system\": {\"continueUserActivity\": \"a\"}}\0 this is not JSON"s,
      "{\"system\": {\"continueUserActivity\": \"a\0b\"}}"s,
      "\0{\"system\": {\"continueUserActivity\": \"a\"}}"s,
  };
  std::string script;
  for (const auto& text : texts) script += text + "\n";
  script += "{\"id\": \"last\", \"plugin\": \"EchoTest\", \"method\": \"echo\"}\n";
  auto lines = run(script);
  ASSERT_EQ(lines.size(), std::size(texts) + 1);
  for (std::size_t i = 0; i < std::size(texts); ++i) {
    EXPECT_EQ(lines[i], (host::Json{{"error", "not JSON"}, {"line", i + 1}}));
  }
  EXPECT_TRUE(delegate_->activities.empty()) << "the part before the NUL was run";
  EXPECT_EQ(lines.back()["id"], "last");
}

// `levels` containers, one inside the other, the outermost written where `at` says.
std::string nested(const std::string& at, std::size_t levels) {
  // Three levels give "[[[]]]" and none gives an empty string; the innermost array is empty.
  std::string value = std::string(levels, '[') + std::string(levels, ']');
  // The template must contain an '@'; without one, find returns npos and replace throws
  // std::out_of_range.
  return std::string(at).replace(at.find('@'), 1, value);
}

// The depth check has to win over the checks of single keys: a too-deep value under "id" or the
// unknown key "user" gets the nesting error, not the one its key would otherwise earn. The call
// that follows must still be answered.
TEST_F(ChannelTest, ALineNestedDeeperThanTheChannelCarriesIsRefusedWhateverKeyHoldsIt) {
  const std::size_t limit = host::Channel::kDeepestNesting;
  // Each template is one level deep before '@'; the line's own object counts as the first.
  const std::string templates[] = {
      "{\"id\": 1, \"plugin\": \"EchoTest\", \"method\": \"echo\", \"args\": @}",
      "{\"id\": @, \"plugin\": \"EchoTest\", \"method\": \"echo\"}",
      "{\"system\": @}",
      "{\"user\": @}",
      "{\"pasteboard\": @}",
      "{\"plugin\": @}",
  };
  for (const auto& at : templates) {
    SCOPED_TRACE(at);
    // The last allowed depth, the first refused one, and one far beyond it, where a parser that
    // recursed once per level could run out of stack.
    for (const std::size_t levels : {limit, limit + 1, std::size_t{100000}}) {
      SCOPED_TRACE(levels);
      // Output piles up across the loop's runs, so the count before this run marks where its own
      // answers begin.
      const std::size_t before = capture_.lines().size();
      // The line's own object is the first level, so only levels - 1 arrays go in: for limit + 1
      // levels that is limit arrays inside one object.
      const auto all = run(nested(at, levels - 1) +
                           "\n{\"id\": \"after\", \"plugin\": \"EchoTest\", \"method\": \"echo\"}\n");
      const std::vector<host::Json> lines(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
      ASSERT_FALSE(lines.empty());
      const host::Json refused{{"error", "nested deeper than " + std::to_string(limit) + " levels"}, {"line", 1}};
      // At the limit the line may still fail for another reason, such as "args" being an array, so
      // the only demand is that the answer is not the nesting error.
      if (levels <= limit) {
        EXPECT_NE(lines.front(), refused);
      } else {
        EXPECT_EQ(lines.front(), refused);
      }
      EXPECT_EQ(lines.back(), (host::Json{{"id", "after"}, {"resolved", {{"text", "(absent)"}}}}));
    }
  }
}

// Complements the refusals above: a call that uses the full depth must not only get past the check
// but run and resolve.
TEST_F(ChannelTest, ArgumentsAtTheDeepestNestingReachThePlugin) {
  const std::size_t limit = host::Channel::kDeepestNesting;
  // The line's object, then "args", then arrays down to the limit.
  const std::string line = "{\"id\": 9, \"plugin\": \"EchoTest\", \"method\": \"echo\", \"args\": {\"text\": \"tief\", "
                           "\"x\": " + std::string(limit - 2, '[') + std::string(limit - 2, ']') + "}}";
  auto lines = run(line + "\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], (host::Json{{"id", 9}, {"resolved", {{"text", "tief"}}}}));
}

// With neither scene nor runtime the channel still reads the call and answers under its id, so the
// caller can match the refusal. The line goes straight to handleLine, which takes its number from
// the caller.
TEST(ChannelWithoutWebApp, CallsAreRefusedWithTheirId) {
  host::OutputCapture capture;
  host::ChannelWriter writer;
  host::Channel channel({nullptr, nullptr, "/tmp"}, writer);
  channel.handleLine("{\"id\": 4, \"plugin\": \"EchoTest\", \"method\": \"echo\"}", 1);
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0], (host::Json{{"id", 4}, {"error", "no web app is loaded"}}));
}

}  // namespace
