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

TEST(Output, InvalidUtf8IsReplacedNotThrown) {
  std::ostringstream stream;
  host::Output out(stream);
  out.resolved("a", {{"name", std::string("bad\xff.pdf")}});
  auto parsed = host::Json::parse(stream.str());
  EXPECT_EQ(parsed["id"], "a");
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
  EXPECT_EQ(&host::output(), before);
}

}  // namespace
