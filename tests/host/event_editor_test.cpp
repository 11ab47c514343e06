/*
 * Presents calendar event editors and checks three things: the lines written when one opens or
 * closes, how the user's choice reaches the delegate, and how dates are printed. An editor joins
 * the open list when presented and leaves it when dismissed; endTopEventEditor only reports an
 * action code, and it is the delegate that then dismisses. UserLineTest drives the same path
 * through "user" lines on a channel. The fixture fixes the zone to Berlin, on which the expected
 * offsets depend.
 */
#include "platform/host/event_editor.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/channel/channel.h"
#include "platform/host/channel/output.h"
#include "platform/host/channel/writer.h"
#include "platform/host/iso8601.h"
#include "platform/host/runtime.h"
#include "support/scoped_time_zone.h"

namespace {

using host::Json;
using testsupport::ScopedTimeZone;

// Records what the editor reports to its delegate.
class RecordingDelegate : public EKEventEditViewDelegate {
 public:
  void eventEditViewControllerDidCompleteWithAction(const std::shared_ptr<EKEventEditViewController>& controller,
                                                    EKEventEditViewAction action) override {
    reports.push_back({controller, action});
    // Dismissing takes the editor off the open list, so that the next endTopEventEditor reaches
    // the one below it.
    if (dismiss && controller) controller->dismissViewControllerAnimatedCompletion(true, nullptr);
  }
  struct Report {
    std::shared_ptr<EKEventEditViewController> controller;
    EKEventEditViewAction action;
  };
  std::vector<Report> reports;
  bool dismiss = true;
};

class EventEditorTest : public testing::Test {
 protected:
  // A second editor is presented on the first, because controller_ is already presenting. The
  // search goes one level down, which is enough for a stack of two.
  std::shared_ptr<EKEventEditViewController> present(std::shared_ptr<EKEvent> event) {
    auto editor = std::make_shared<EKEventEditViewController>();
    editor->setEvent(std::move(event));
    editor->setEditViewDelegate(delegate_);
    auto on = controller_->presentedViewController() ? controller_->presentedViewController() : controller_;
    on->presentViewControllerAnimatedCompletion(editor, true, nullptr);
    return editor;
  }

  ScopedTimeZone zone_{"Europe/Berlin"};
  host::OutputCapture output_;
  host::ChannelWriter writer_;
  std::shared_ptr<UIViewController> controller_ = std::make_shared<UIViewController>();
  // The fixture is the delegate's owner; the editors do not keep it alive, so resetting this
  // pointer destroys it.
  std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
  std::shared_ptr<EKEventStore> store_ = std::make_shared<EKEventStore>();
};

TEST_F(EventEditorTest, TheChannelWritesThePresentedEventAndTheDismissal) {
  auto event = EKEvent::eventWithEventStore(store_);
  event->setTitle("Zahnarzt \"Dr. M\u00fcller\"");
  event->setAllDay(true);
  // Both are midnights in Berlin. The clocks go forward on 30 March 2025, between the two, so the
  // start prints with +01:00 and the end with +02:00.
  event->setStartDate(std::make_shared<NSDate>(1741302000));
  event->setEndDate(std::make_shared<NSDate>(1743372000));
  event->setNotes("mitbringen");
  event->addAlarm(EKAlarm::alarmWithRelativeOffset(-172800));
  // Offsets are in seconds before the start: -172800 is two days, and -0.5 shows that fractions
  // are not rounded away.
  event->addAlarm(EKAlarm::alarmWithRelativeOffset(-0.5));
  auto editor = present(event);
  editor->dismissViewControllerAnimatedCompletion(true, nullptr);
  const std::vector<Json> lines = output_.lines();
  ASSERT_EQ(lines.size(), 2u);
  // Compared as dumped text, so the way numbers are written counts as well as their values. The
  // location was not set and must appear as null rather than be left out.
  EXPECT_EQ(lines[0].dump(), Json({{"event", "editorPresented"},
                                   {"title", "Zahnarzt \"Dr. M\u00fcller\""},
                                   {"allDay", true},
                                   {"start", "2025-03-07T00:00:00+01:00"},
                                   {"end", "2025-03-31T00:00:00+02:00"},
                                   {"location", nullptr},
                                   {"notes", "mitbringen"},
                                   {"alarms", {-172800, -0.5}}})
                                .dump());
  EXPECT_EQ(lines[1], (Json{{"event", "editorDismissed"}}));
  EXPECT_TRUE(host::openEventEditors().empty());
}

TEST_F(EventEditorTest, TheUserEndsTheTopMostEditorAndItsDelegateHearsTheCode) {
  auto bottom = present(EKEvent::eventWithEventStore(store_));
  auto top = present(EKEvent::eventWithEventStore(store_));
  // The list runs from the editor opened first to the top-most one.
  ASSERT_EQ(host::openEventEditors(), (std::vector<std::shared_ptr<EKEventEditViewController>>{bottom, top}));
  // 7 is not one of the codes for save, cancel or delete; it must reach the delegate unchanged.
  EXPECT_TRUE(host::endTopEventEditor(7));
  ASSERT_EQ(delegate_->reports.size(), 1u);
  EXPECT_EQ(delegate_->reports[0].controller, top);
  EXPECT_EQ(delegate_->reports[0].action, 7);
  EXPECT_TRUE(host::endTopEventEditor(EKEventEditViewActionSaved));
  EXPECT_EQ(delegate_->reports.at(1).controller, bottom);
  // Both editors were dismissed by their delegate, so nothing is left to end, and the delegate
  // must not be called again.
  EXPECT_FALSE(host::endTopEventEditor(EKEventEditViewActionSaved));
  EXPECT_EQ(delegate_->reports.size(), 2u);
}

TEST_F(EventEditorTest, AnEditorWhoseDelegateIsGoneReportsToNobody) {
  auto editor = present(EKEvent::eventWithEventStore(store_));
  std::weak_ptr<RecordingDelegate> weak = delegate_;
  delegate_.reset();
  EXPECT_TRUE(weak.expired());  // the editor did not keep it
  // Ending still succeeds as an editor was open, but with no delegate to dismiss it, the editor
  // stays on the list.
  EXPECT_TRUE(host::endTopEventEditor(EKEventEditViewActionSaved));
  EXPECT_EQ(host::openEventEditors().size(), 1u);
}

class UserLineTest : public EventEditorTest {
 protected:
  // The line number is always 3, which is why the error lines below are expected to carry it.
  void line(const std::string& text) { channel_.handleLine(text, 3); }
  // User lines need neither a scene nor a runtime, so both are null.
  host::Channel channel_{{nullptr, nullptr, {}}, writer_};
};

// The three words map to fixed codes, while integers pass through as they are, negative ones and
// the largest signed 64-bit value included.
TEST_F(UserLineTest, MapsTheUsersChoiceToTheActionCode) {
  const std::vector<std::pair<std::string, EKEventEditViewAction>> cases = {
      {R"({"user": {"editor": "save"}})", 1},
      {R"({"user": {"editor": "cancel"}})", 0},
      {R"({"user": {"editor": "delete"}})", 2},
      {R"({"user": {"editor": -4}})", -4},
      {R"({"user": {"editor": 9223372036854775807}})", 9223372036854775807},
  };
  for (const auto& [text, action] : cases) {
    SCOPED_TRACE(text);
    // One delegate serves the whole loop, so earlier reports are cleared. It also dismisses each
    // editor, which leaves just the new one open for the next case.
    delegate_->reports.clear();
    present(EKEvent::eventWithEventStore(store_));
    line(text);
    ASSERT_EQ(delegate_->reports.size(), 1u);
    EXPECT_EQ(delegate_->reports[0].action, action);
  }
}

// An editor is open throughout, so each error is about the line itself. 18446744073709551615 is
// 2^64 - 1 and does not fit a signed 64-bit action code; 1.5 is no integer.
TEST_F(UserLineTest, AnswersWhatItCannotUseWithTheErrorLine) {
  present(EKEvent::eventWithEventStore(store_));
  const std::vector<std::string> bad = {
      R"({"user": {"editor": "maybe"}})",   R"({"user": {"editor": 1.5}})",
      R"({"user": {"editor": 18446744073709551615}})",
      R"({"user": {"editor": null}})",      R"({"user": {}})",
      R"({"user": {"editor": "save", "also": 1}})", R"({"user": "save"})",
  };
  for (const std::string& text : bad) line(text);
  EXPECT_TRUE(delegate_->reports.empty());
  const auto lines = output_.lines();
  ASSERT_EQ(lines.size(), 1 + bad.size());  // the presentation, then one error a line
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["line"], 3);
    EXPECT_TRUE(lines[i]["error"].is_string());
  }
}

TEST_F(UserLineTest, WithNoEditorOpenItIsAnError) {
  line(R"({"user": {"editor": "save"}})");
  EXPECT_EQ(output_.lines(), (std::vector<Json>{Json{{"error", "no event editor is open"}, {"line", 3}}}));
}

TEST(Iso8601, PrintsInTheCurrentZoneWithItsOffset) {
  struct Case {
    const char* zone;
    double seconds;
    const char* text;
  };
  // Day -719560 is 32 days before 0000-01-01 (day -719528), hence 30 November of year -1. Years
  // past 9999 get a plus sign and a fifth digit, and Kolkata shows an offset that is not a whole
  // hour.
  const std::vector<Case> cases = {
      {"Europe/Berlin", 1741302000, "2025-03-07T00:00:00+01:00"},
      {"America/New_York", 1741323600, "2025-03-07T00:00:00-05:00"},
      {"UTC", 0, "1970-01-01T00:00:00+00:00"},
      {"UTC", -719560.0 * 86400, "-0001-11-30T00:00:00+00:00"},
      {"UTC", 253402300800.0, "+10000-01-01T00:00:00+00:00"},
      {"Asia/Kolkata", 0, "1970-01-01T05:30:00+05:30"},
  };
  for (const Case& c : cases) {
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(host::iso8601InCurrentTimeZone(NSDate(c.seconds)), c.text) << c.zone;
  }
}

}  // namespace
