/*
 * Checks the writer of the channel's JSON lines: its spacing, its escaping, and what it does when
 * the stream fails. Most tests write into a string stream and compare the exact text or parse it
 * back. The last one swaps the output of the whole process for a capture and checks that it
 * returns.
 */
#include "platform/host/channel/output.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(Output, WritesTheChannelsSpacingInMemberOrder) {
  std::ostringstream stream;
  host::Output out(stream);
  // Members must keep the order they were given in; sorted by name, "alarms" would come first.
  out.line(host::Json{{"event", "editorPresented"}, {"allDay", true}, {"location", nullptr}, {"alarms", {-172800}}});
  EXPECT_EQ(stream.str(),
            "{\"event\": \"editorPresented\", \"allDay\": true, \"location\": null, \"alarms\": [-172800]}\n");
}

TEST(Output, ResolvedLineEscapesWhatJsonNeedsAndKeepsUtf8) {
  std::ostringstream stream;
  host::Output out(stream);
  out.resolved(7, {{"name", "Mein \"Beleg\"\n.pdf"}, {"status", "gespeichert"}, {"text", "Grüße"}});
  EXPECT_EQ(stream.str(),
            "{\"id\": 7, \"resolved\": {\"name\": \"Mein \\\"Beleg\\\"\\n.pdf\", \"status\": \"gespeichert\", "
            "\"text\": \"Grüße\"}}\n");
  EXPECT_EQ(host::Json::parse(stream.str())["resolved"]["text"], "Grüße");
}

// Long strings are checked 32 bytes, then 8 bytes at a time; a character that needs care must be
// caught in any position of either step and in the tail after them (79 = 2 * 32 + 8 + 7).
TEST(Output, ACharacterThatNeedsEscapingIsCaughtAtEveryPosition) {
  // The zero byte is built by count, because the literal "\0" would make an empty string.
  const std::string specials[] = {std::string(1, '\0'), "\x1f", "\"", "\\", "\n", "\xc3\xa4"};
  for (const auto& special : specials) {
    for (std::size_t at = 0; at < 79; ++at) {
      std::string text(79, 'A');
      // Replaces a single byte, so the two-byte character makes the text 80 bytes long and can
      // straddle a step's border.
      text.replace(at, 1, special);
      std::ostringstream stream;
      host::writeJsonString(stream, text);
      SCOPED_TRACE(stream.str());
      EXPECT_EQ(host::Json::parse(stream.str()), text);
    }
  }
  std::ostringstream plain;
  host::writeJsonString(plain, "Zm9vYmFy+/== ~!");
  EXPECT_EQ(plain.str(), "\"Zm9vYmFy+/== ~!\"");
}

TEST(Output, InvalidUtf8IsReplacedNotThrown) {
  std::ostringstream stream;
  host::Output out(stream);
  out.resolved("a", {{"name", std::string("bad\xff.pdf")}});
  auto parsed = host::Json::parse(stream.str());
  EXPECT_EQ(parsed["id"], "a");
  // The lone byte 0xff becomes U+FFFD, which is EF BF BD in UTF-8, and the text around it stays.
  EXPECT_EQ(parsed["resolved"]["name"], "bad\xEF\xBF\xBD.pdf");
}

// Takes `room` characters, then refuses every further one, as a full disk does.
class FullAfter : public std::streambuf {
 public:
  explicit FullAfter(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  // No put area is set, so each character ends up here. A call with eof carries no character and
  // must not be answered with eof, which would signal failure.
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (taken.size() == room_) return traits_type::eof();
    taken.push_back(traits_type::to_char_type(c));
    return c;
  }

 private:
  std::size_t room_;
};

TEST(Output, ALineTheStreamCannotTakeIsRememberedAndNothingMoreIsWritten) {
  for (const std::size_t room : {std::size_t{0}, std::size_t{5}, std::size_t{9}}) {
    SCOPED_TRACE(room);
    FullAfter buffer(room);
    std::ostream stream(&buffer);
    host::Output out(stream);
    out.line(host::Json{{"a", 1}});  // 9 characters with its newline
    // With room for 9 the first line just fits, so the failure has to come from the resolved line
    // below; with 0 or 5 it is there already.
    EXPECT_EQ(out.failure().has_value(), room < 9);
    out.resolved(1, {{"status", "gespeichert"}});
    EXPECT_TRUE(out.failure().has_value()) << "a resolved line that did not fit went unnoticed";
    EXPECT_EQ(buffer.taken, std::string("{\"a\": 1}\n").substr(0, room));
  }
}

TEST(Output, CaptureTakesTheProcessOutputAndGivesItBack) {
  host::Output* before = &host::output();
  {
    // The block ends the capture's life, and with it the redirection.
    host::OutputCapture capture;
    EXPECT_NE(&host::output(), before);
    host::output().line(host::Json{{"a", 1}});
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0]["a"], 1);
  }
  EXPECT_EQ(&host::output(), before);
}

}  // namespace
