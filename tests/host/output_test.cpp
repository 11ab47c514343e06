/*
 * Checks how host::Output turns JSON into channel lines: spacing, escaping, the treatment of
 * UTF-8, and the swap of the process output by OutputCapture. Where the exact bytes matter the
 * tests compare text; elsewhere they parse the line back, so that only its meaning counts.
 */
#include "platform/host/output.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

TEST(Output, WritesTheChannelsSpacingInMemberOrder) {
  std::ostringstream stream;
  host::Output out(stream);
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
  // The NUL is built with a count because a string made from a literal would end before it. The
  // last entry is one character of two bytes, so inserting it makes the text 80 bytes long instead
  // of 79.
  const std::string specials[] = {std::string(1, '\0'), "\x1f", "\"", "\\", "\n", "\xc3\xa4"};
  for (const auto& special : specials) {
    // Positions 0 to 63 fall into the two 32-byte steps, 64 to 71 into the 8-byte step and 72 to
    // 78 into the tail.
    for (std::size_t at = 0; at < 79; ++at) {
      std::string text(79, 'A');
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
  // The byte 0xFF cannot occur in UTF-8. It comes back as EF BF BD, the encoding of the
  // replacement character U+FFFD, and the text around it is kept.
  EXPECT_EQ(parsed["resolved"]["name"], "bad\xEF\xBF\xBD.pdf");
}

TEST(Output, CaptureTakesTheProcessOutputAndGivesItBack) {
  host::Output* before = &host::output();
  {
    host::OutputCapture capture;
    EXPECT_NE(&host::output(), before);
    host::output().line(host::Json{{"a", 1}});
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0]["a"], 1);
  }
  // The capture's destructor has run at the end of the block and must have put back the very same
  // object, hence the comparison of addresses.
  EXPECT_EQ(&host::output(), before);
}

}  // namespace
