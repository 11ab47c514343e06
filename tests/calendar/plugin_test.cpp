/*
 * Tests the calendar plugin from its fixed identity to its answers, first on the object itself and
 * finally through the host's runtime. A call to terminAnlegen is checked and refused at once or
 * queued; only draining the main queue presents an editor, and ending that editor answers the
 * call. The plugin has one slot for a pending call, so many tests concern who occupies it: a newer
 * call ends the older one as cancelled, and a refused call leaves it alone. Tests therefore choose
 * with care between merely calling and also draining, and count answers as well as reading them.
 */
#include "plugins/calendar/kalender_termin_plugin.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/call_sink.h"
#include "platform/host/event_editor.h"
#include "platform/host/main_queue.h"
#include "platform/host/runtime.h"
#include "support/fake_bridge.h"
#include "support/recording_call.h"
#include "support/scoped_time_zone.h"

namespace {

using testsupport::FakeBridge;
using testsupport::RecordingCall;
using testsupport::ScopedTimeZone;

const std::string kOhneTitel = "Ohne Titel kein Termin.";
// The two escaped bytes are the UTF-8 form of u with diaeresis. The second escape ends before the
// l because that is no hexadecimal digit; a following letter from a to f would be swallowed by it.
const std::string kKeinDatum = "Kein g\xc3\xbcltiges Datum (erwartet JJJJ-MM-TT).";
const std::string kKeinFenster = "Kein Fenster zum Anzeigen des Kalender-Editors.";

using Arguments = std::map<std::string, std::string>;

// The smallest accepted arguments, without place or description; tests that care only about the
// pending call use them by default.
const Arguments kGood = {{"titel", "Zahnarzt"}, {"isoTag", "2025-03-07"}};

// ---- identity and construction

struct Maker {
  const char* name;
  // Both makers take a bridge so that one loop can cover the two constructors; the plain one
  // ignores it.
  std::function<std::shared_ptr<KalenderTerminPlugin>(const std::shared_ptr<Bridge>&)> make;
};

const std::vector<Maker> kMakers = {
    {"plain", [](const std::shared_ptr<Bridge>&) { return std::make_shared<KalenderTerminPlugin>(); }},
    {"bridge", [](const std::shared_ptr<Bridge>& bridge) {
       // The id and name differ from the fixed identity on purpose: a plugin that reported what it
       // was given would fail.
       return std::make_shared<KalenderTerminPlugin>(bridge, "", "SomethingElse");
     }},
};

TEST(KalenderTerminIdentity, BothInitialisersGiveTheSameFixedIdentity) {
  auto bridge = std::make_shared<FakeBridge>(nullptr);
  for (const Maker& maker : kMakers) {
    SCOPED_TRACE(maker.name);
    auto plugin = maker.make(bridge);
    EXPECT_EQ(plugin->identifier(), "KalenderTerminPlugin");
    EXPECT_EQ(plugin->jsName(), "KalenderTermin");
    ASSERT_EQ(plugin->pluginMethods().size(), 1u);
    ASSERT_NE(plugin->pluginMethods()[0], nullptr);
    EXPECT_EQ(plugin->pluginMethods()[0]->name(), "terminAnlegen");
    EXPECT_EQ(plugin->pluginMethods()[0]->returnType(), "promise");
    // Every read gives the same descriptor; another instance has one of its own.
    EXPECT_EQ(plugin->pluginMethods()[0], plugin->pluginMethods()[0]);
    // The first plugin is still alive here, so its descriptor's address cannot be reused and the
    // comparison is meaningful.
    EXPECT_NE(maker.make(bridge)->pluginMethods()[0], plugin->pluginMethods()[0]);
  }
}

TEST(KalenderTerminIdentity, TheBridgeInitialiserHandsItsArgumentsOnUnchanged) {
  auto bridge = std::make_shared<FakeBridge>(nullptr);
  auto plugin = std::make_shared<KalenderTerminPlugin>(bridge, "eine-id", "");
  // The local variable keeps the bridge alive for this check; the plugin itself holds it only
  // weakly.
  EXPECT_EQ(plugin->bridge(), bridge);
  EXPECT_EQ(plugin->pluginId(), "eine-id");
  EXPECT_EQ(plugin->pluginName(), "");
  EXPECT_EQ(std::make_shared<KalenderTerminPlugin>()->bridge(), nullptr);
}

TEST(KalenderTerminIdentityDeathTest, ARuntimeThatYieldsNoDescriptorStopsTheProgram) {
  // In this style gtest runs the test binary again for the child process instead of continuing
  // from a bare fork, which matters once other threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Maker& maker : kMakers) {
    SCOPED_TRACE(maker.name);
    // The block runs in the child process, so the refusal it switches on there does not reach the
    // parent or the tests that follow.
    EXPECT_DEATH(
        {
          host::setRefusesMethodDescriptorsForTesting(true);
          maker.make(std::make_shared<FakeBridge>(nullptr));
        },
        "KalenderTerminPlugin: the runtime made no method descriptor");
  }
}

// Checks the registration that makes the class reachable by name. The count and the size together
// mean that terminAnlegen is the one method published and nothing else slipped in.
TEST(KalenderTerminIdentity, TheClassTableHoldsItUnderItsPlainName) {
  Class cls = objc::classNamed("KalenderTerminPlugin");
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls, objc::classOf<KalenderTerminPlugin>());
  ASSERT_NE(objc::extra<BridgedPluginClass>(cls), nullptr);
  EXPECT_EQ(cls->methods.count("terminAnlegen"), 1u);
  EXPECT_EQ(cls->methods.size(), 1u);
  // The maker is tested for being set before the next line calls it.
  ASSERT_TRUE(cls->make);
  EXPECT_NE(std::dynamic_pointer_cast<KalenderTerminPlugin>(cls->make()), nullptr);
  EXPECT_EQ(NSStringFromClass(cls), "KalenderTerminPlugin");
}

// ---- the fixture for everything that reaches the main queue

class KalenderTerminTest : public testing::Test {
 protected:
  // Hands the call to the plugin and stops there. An accepted call is then still in the main
  // queue, with no editor shown, which is the state some tests need to look at.
  std::shared_ptr<RecordingCall> call(Arguments arguments = kGood) {
    auto made = std::make_shared<RecordingCall>(std::move(arguments));
    plugin_->terminAnlegen(made);
    return made;
  }
  // Also runs the main queue, so the call has got as far as it can without the user. Despite the
  // name an editor need not have appeared: the call may have been refused, or an earlier editor
  // may still be up.
  std::shared_ptr<RecordingCall> presented(Arguments arguments = kGood) {
    auto made = call(std::move(arguments));
    host::drainMainQueue();
    return made;
  }
  // Gives null when no editor is open, so callers can assert on it instead of reading the back of
  // an empty list.
  std::shared_ptr<EKEventEditViewController> topEditor() const {
    auto open = host::openEventEditors();
    return open.empty() ? nullptr : open.back();
  }

  // Declared first, so the zone is in force before the plugin is made and is restored only after
  // the plugin has gone. The fixed timestamp in the event test depends on Berlin time.
  ScopedTimeZone zone_{"Europe/Berlin"};
  std::shared_ptr<UIViewController> controller_ = std::make_shared<UIViewController>();
  // The fixture's own reference keeps the bridge alive, and one test resets it to take the bridge
  // away from the plugin.
  std::shared_ptr<FakeBridge> bridge_ = std::make_shared<FakeBridge>(controller_);
  std::shared_ptr<KalenderTerminPlugin> plugin_ =
      std::make_shared<KalenderTerminPlugin>(bridge_, "KalenderTerminPlugin", "KalenderTermin");
};

// ---- the argument checks

struct CheckCase {
  const char* what;
  Arguments arguments;
  std::optional<std::string> refusal;  // none: accepted
  // The keys in the order they were asked for, which shows where the checks stopped.
  std::vector<std::string> reads;
};

// The list of reads is the proof of the order: a call refused for its title must not have asked
// for the day, and one refused for its day must not have asked for place or description.
TEST_F(KalenderTerminTest, ChecksTheTitleBeforeTheDayAndReadsTheRestOnlyAfterBoth) {
  const std::vector<std::string> all = {"titel", "isoTag", "ort", "beschreibung"};
  // A title of blanks is accepted, only an empty or absent one is refused. The year 4294969321 is
  // 2^32 + 2025, so it would pass as a good date if it were cut to 32 bits.
  const std::vector<CheckCase> cases = {
      {"nothing", {}, kOhneTitel, {"titel"}},
      {"empty title", {{"titel", ""}, {"isoTag", "2025-03-07"}}, kOhneTitel, {"titel"}},
      {"no title, bad day", {{"isoTag", "kein Datum"}, {"ort", "x"}}, kOhneTitel, {"titel"}},
      {"no day", {{"titel", "A"}, {"ort", "x"}}, kKeinDatum, {"titel", "isoTag"}},
      {"empty day", {{"titel", "A"}, {"isoTag", ""}}, kKeinDatum, {"titel", "isoTag"}},
      {"two numbers", {{"titel", "A"}, {"isoTag", "2025-03"}}, kKeinDatum, {"titel", "isoTag"}},
      {"no such day", {{"titel", "A"}, {"isoTag", "4294969321-03-07"}}, kKeinDatum, {"titel", "isoTag"}},
      {"blank title", {{"titel", "   "}, {"isoTag", "2025-03-07"}}, std::nullopt, all},
      {"good", kGood, std::nullopt, all},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto made = call(c.arguments);
    EXPECT_EQ(made->reads(), c.reads);
    if (c.refusal) {
      ASSERT_EQ(made->answers().size(), 1u);
      EXPECT_EQ(made->answers()[0].rejected, c.refusal);
      // A refusal is given directly on the calling side and leaves nothing queued.
      EXPECT_EQ(host::pendingMainQueueItems(), 0u);
    } else {
      EXPECT_TRUE(made->answers().empty());
      EXPECT_EQ(host::pendingMainQueueItems(), 1u);
      // Empties the queue for the next round; otherwise the second accepted case would find two
      // items where one is expected.
      host::drainMainQueue();
    }
  }
}

TEST(KalenderTerminMessages, AreTheExactBytes) {
  auto plugin = std::make_shared<KalenderTerminPlugin>();
  auto noDay = std::make_shared<RecordingCall>(Arguments{{"titel", "A"}});
  plugin->terminAnlegen(noDay);
  ASSERT_EQ(noDay->answers().size(), 1u);
  // 43 bytes for 42 characters, since one letter takes two bytes in UTF-8. A message saved in
  // another encoding would differ in length.
  EXPECT_EQ(noDay->answers()[0].rejected->size(), 43u);
  EXPECT_EQ(*noDay->answers()[0].rejected, kKeinDatum);
  auto noTitle = std::make_shared<RecordingCall>();
  plugin->terminAnlegen(noTitle);
  EXPECT_EQ(noTitle->answers().at(0).rejected, kOhneTitel);
}

// ---- the event

struct EventCase {
  Arguments arguments;
  // None means the field must be unset on the event, which is not the same as an empty text.
  std::optional<std::string> location;
  std::optional<std::string> notes;
};

// Empty place and description count as absent, while blanks around a place and a line break in the
// notes are kept as given. The title is taken over unchanged, even if it is only blanks.
TEST_F(KalenderTerminTest, BuildsTheAllDayEventWithOneAlarmTwoDaysAhead) {
  const std::vector<EventCase> cases = {
      {{{"titel", "   "}, {"isoTag", "2025-03-07"}}, std::nullopt, std::nullopt},
      {{{"titel", "Zahnarzt"}, {"isoTag", "2025-03-07"}, {"ort", ""}, {"beschreibung", ""}}, std::nullopt, std::nullopt},
      {{{"titel", "Zahnarzt"}, {"isoTag", "2025-03-07"}, {"ort", " Praxis\u00e4 "}, {"beschreibung", "Karte\nmitnehmen"}},
       " Praxis\u00e4 ", "Karte\nmitnehmen"},
      {{{"titel", "Zahnarzt"}, {"isoTag", "2025-03-07"}, {"beschreibung", "b"}}, std::nullopt, "b"},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.arguments.at("titel"));
    auto made = presented(c.arguments);
    auto editor = topEditor();
    ASSERT_NE(editor, nullptr);
    const std::shared_ptr<EKEvent>& event = editor->event();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->title(), c.arguments.at("titel"));
    EXPECT_TRUE(event->isAllDay());
    ASSERT_NE(event->startDate(), nullptr);
    // Midnight of 2025-03-07 in Berlin, one hour ahead of UTC in winter: 1741305600 - 3600.
    EXPECT_EQ(event->startDate()->timeIntervalSince1970(), 1741302000.0);
    ASSERT_NE(event->endDate(), nullptr);
    // Start and end are the same instant; with the all-day flag that stands for a single day.
    EXPECT_EQ(event->endDate()->timeIntervalSince1970(), event->startDate()->timeIntervalSince1970());
    EXPECT_EQ(event->location(), c.location);
    EXPECT_EQ(event->notes(), c.notes);
    ASSERT_EQ(event->alarms().size(), 1u);
    // Two days of 86400 seconds before the start: 1741302000 - 172800 = 1741129200, midnight of 5
    // March in Berlin.
    EXPECT_EQ(event->alarms()[0]->relativeOffset(), -172800.0);
    // The editor gets the plugin's own store, which the event belongs to, and reports to the plugin.
    ASSERT_NE(editor->eventStore(), nullptr);
    EXPECT_EQ(event->eventStore(), editor->eventStore());
    // The cast turns the plugin into the delegate interface, so both sides of the comparison have
    // the same pointer type.
    EXPECT_EQ(editor->editViewDelegate(), std::static_pointer_cast<EKEventEditViewDelegate>(plugin_));
    EXPECT_TRUE(editor->isModalInPresentation());
    EXPECT_EQ(editor->presentingViewController(), controller_);
    // The controller shows one editor at a time, so this one must leave before the next case can
    // present its own.
    host::endTopEventEditor(EKEventEditViewActionCanceled);
  }
}

TEST_F(KalenderTerminTest, EachInstanceHasAStoreOfItsOwnThatItKeeps) {
  auto other = std::make_shared<KalenderTerminPlugin>(bridge_, "", "");
  presented();
  ASSERT_NE(topEditor(), nullptr);
  // This reference keeps the first store alive, so a different store cannot turn up later at the
  // same address and pass for it.
  auto first = topEditor()->eventStore();
  ASSERT_NE(first, nullptr);
  host::endTopEventEditor(EKEventEditViewActionCanceled);
  // Called on the other plugin directly, because the fixture's helpers always use plugin_.
  other->terminAnlegen(std::make_shared<RecordingCall>(kGood));
  host::drainMainQueue();
  ASSERT_NE(topEditor(), nullptr);
  EXPECT_NE(topEditor()->eventStore(), first);
  // The other plugin's editor leaves first: the controller shows one editor at a time.
  host::endTopEventEditor(EKEventEditViewActionCanceled);
  ASSERT_EQ(topEditor(), nullptr);
  presented();  // the first plugin again: the same store as before
  ASSERT_NE(topEditor(), nullptr);
  EXPECT_EQ(topEditor()->eventStore(), first);
  host::endTopEventEditor(EKEventEditViewActionCanceled);
}

// ---- the pending call

TEST_F(KalenderTerminTest, NoCallWaiting_PresentsAndAnswersBySaved) {
  // Uses the helper that does not drain, so the moment before the main queue runs can be observed.
  auto made = call();
  EXPECT_EQ(host::openEventEditors().size(), 0u);  // nothing before the main queue runs
  host::drainMainQueue();
  ASSERT_EQ(host::openEventEditors().size(), 1u);
  EXPECT_TRUE(made->answers().empty());
  host::endTopEventEditor(EKEventEditViewActionSaved);
  EXPECT_EQ(made->onlyStatus(), "gespeichert");
  EXPECT_TRUE(host::openEventEditors().empty());  // the callback dismissed its editor
}

// Saving is the one action reported as saved; everything else, codes outside the known ones
// included, falls to cancelled. The values -1 and 3 lie just beside the defined range of 0 to 2.
TEST_F(KalenderTerminTest, OnlyActionCodeOneIsSaved) {
  const std::vector<std::pair<EKEventEditViewAction, std::string>> cases = {
      {EKEventEditViewActionSaved, "gespeichert"},
      {EKEventEditViewActionCanceled, "abgebrochen"},
      {EKEventEditViewActionDeleted, "abgebrochen"},
      {-1, "abgebrochen"},
      {3, "abgebrochen"},
      {std::numeric_limits<int64_t>::max(), "abgebrochen"},
      {std::numeric_limits<int64_t>::min() + 1, "abgebrochen"},
  };
  for (const auto& [action, expected] : cases) {
    SCOPED_TRACE(action);
    auto made = presented();
    // Ending the editor answers this round's call and also clears the way for the next round to
    // present one.
    ASSERT_TRUE(host::endTopEventEditor(action));
    EXPECT_EQ(made->onlyStatus(), expected);
  }
}

// A new call takes over the slot even though its own editor cannot appear. The event on screen is
// then still the first one, yet its outcome is reported to the newer call.
TEST_F(KalenderTerminTest, ANewerCallSupersedesTheOlderOneAndTheNextCallbackAnswersTheNewer) {
  auto older = presented();
  auto firstEditor = topEditor();
  auto newer = presented({{"titel", "Neu"}, {"isoTag", "2025-03-08"}});
  EXPECT_EQ(older->onlyStatus(), "abgebrochen");
  EXPECT_TRUE(newer->answers().empty());
  // The controller already presents the first editor, so UIKit shows no second one; the
  // callback of whichever editor comes next answers the newer call.
  ASSERT_EQ(host::openEventEditors().size(), 1u);
  EXPECT_EQ(topEditor(), firstEditor);
  host::endTopEventEditor(EKEventEditViewActionSaved);
  EXPECT_EQ(newer->onlyStatus(), "gespeichert");
  // Ending the editor must not reach the superseded call a second time.
  EXPECT_EQ(older->answers().size(), 1u);
}

// The check for something to present on has to come before the older call is pushed out of the
// slot; in the other order a call that is itself refused would still cancel the one waiting.
TEST_F(KalenderTerminTest, NothingToPresentOn_RejectsTheNewCallAndLeavesTheOlderWaiting) {
  auto waiting = presented();
  auto editor = topEditor();
  struct Case {
    const char* what;
    std::function<void()> breakIt;
  };
  // The cases build on each other and cannot be swapped: the second empties bridge_, which the
  // first dereferences.
  const std::vector<Case> cases = {
      {"no view controller", [&] { bridge_->setViewController(nullptr); }},
      {"no bridge", [&] { bridge_.reset(); }},  // held weakly by the plugin: now it has none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.breakIt();
    auto refused = presented();
    ASSERT_EQ(refused->answers().size(), 1u);
    EXPECT_EQ(refused->answers()[0].rejected, kKeinFenster);
    EXPECT_TRUE(waiting->answers().empty());
    EXPECT_EQ(host::openEventEditors().size(), 1u);
  }
  // The older call is still the pending one.
  editor->editViewDelegate()->eventEditViewControllerDidCompleteWithAction(editor, EKEventEditViewActionSaved);
  EXPECT_EQ(waiting->onlyStatus(), "gespeichert");
}

TEST_F(KalenderTerminTest, APluginWithThePlainInitialiserHasNoBridge) {
  // Replaces the fixture's plugin, and the helpers then use the new one. The refusal comes from
  // the main queue work, hence the draining helper.
  plugin_ = std::make_shared<KalenderTerminPlugin>();
  auto refused = presented();
  ASSERT_EQ(refused->answers().size(), 1u);
  EXPECT_EQ(refused->answers()[0].rejected, kKeinFenster);
  EXPECT_TRUE(host::openEventEditors().empty());
}

TEST_F(KalenderTerminTest, ACallbackWithNoCallWaitingOnlyDismisses) {
  auto fresh = std::make_shared<EKEventEditViewController>();
  // Presented by hand, without any call, so that there is an editor to dismiss while the slot is
  // empty.
  controller_->presentViewControllerAnimatedCompletion(fresh, false, nullptr);
  // Straight from construction, and again after a call has been answered.
  plugin_->eventEditViewControllerDidCompleteWithAction(fresh, EKEventEditViewActionSaved);
  EXPECT_EQ(fresh->presentingViewController(), nullptr);
  auto made = presented();
  auto editor = topEditor();
  host::endTopEventEditor(EKEventEditViewActionSaved);
  // Puts the finished editor back on screen, to repeat the check with a slot that was filled and
  // emptied before.
  controller_->presentViewControllerAnimatedCompletion(editor, false, nullptr);
  // Reports cancelled where the call was answered as saved, so a second answer could not be
  // mistaken for the first.
  plugin_->eventEditViewControllerDidCompleteWithAction(editor, EKEventEditViewActionCanceled);
  EXPECT_EQ(editor->presentingViewController(), nullptr);
  EXPECT_EQ(made->onlyStatus(), "gespeichert");
}

TEST_F(KalenderTerminTest, TheCallbackEmptiesTheSlotBeforeItAnswers) {
  auto made = call();
  host::drainMainQueue();
  // An answer that comes straight back into the plugin must find no call waiting.
  made->setOnAnswer([plugin = plugin_] {
    // Runs inside the first answer. If the slot were emptied only afterwards, this would find the
    // same call again and answer it a second time, as cancelled.
    plugin->eventEditViewControllerDidCompleteWithAction(nullptr, EKEventEditViewActionCanceled);
  });
  host::endTopEventEditor(EKEventEditViewActionSaved);
  EXPECT_EQ(made->onlyStatus(), "gespeichert");
}

// The slot has to be empty while the older call is being answered. Were the older call still in
// it, it would be answered twice; were the newer one already in it, the nested callback would
// report it as saved before its turn.
TEST_F(KalenderTerminTest, TheSupersededCallIsTakenOutBeforeItIsAnswered) {
  auto older = presented();
  older->setOnAnswer([plugin = plugin_] {
    // Reports saved, whereas both calls are expected to end as cancelled, so any answer caused by
    // this nested callback stands out.
    plugin->eventEditViewControllerDidCompleteWithAction(nullptr, EKEventEditViewActionSaved);
  });
  auto newer = presented();
  EXPECT_EQ(older->onlyStatus(), "abgebrochen");
  EXPECT_TRUE(newer->answers().empty());
  host::endTopEventEditor(EKEventEditViewActionCanceled);
  EXPECT_EQ(newer->onlyStatus(), "abgebrochen");
}

// Covers the gap between accepting a call and running its work item: with the plugin gone the item
// does nothing, and the call is released without an answer.
TEST_F(KalenderTerminTest, APluginGoneBeforeItsWorkItemRunsPresentsAndAnswersNothing) {
  std::weak_ptr<RecordingCall> weakCall;
  std::weak_ptr<KalenderTerminPlugin> weakPlugin = plugin_;
  {
    auto made = call();
    weakCall = made;
    // The fixture holds the only lasting reference, so this destroys the plugin while its work
    // item is still queued.
    plugin_.reset();
    // The work item holds the plugin weakly: it is gone already, while the call lives on.
    EXPECT_TRUE(weakPlugin.expired());
    ASSERT_FALSE(weakCall.expired());
    host::drainMainQueue();
    EXPECT_TRUE(made->answers().empty());
  }
  // Checked after the inner block, where the test's own reference to the call has ended and any
  // owner left over would show.
  EXPECT_TRUE(host::openEventEditors().empty());
  EXPECT_TRUE(weakCall.expired());  // released with the work item
}

// The plugin's destructor must not answer what is still waiting in the slot. It only lets go of
// the call, which the expired weak pointer confirms once the block has ended.
TEST_F(KalenderTerminTest, APluginDestroyedWithAPendingCallAnswersItNeitherWay) {
  std::weak_ptr<RecordingCall> weakCall;
  {
    auto made = presented();
    weakCall = made;
    // Unlike the test before, the editor is already up, so here the call sits in the slot and not
    // in the queue.
    plugin_.reset();
    EXPECT_TRUE(made->answers().empty());
    // The editor is still on screen, but its delegate is gone: ending it answers nothing.
    EXPECT_TRUE(host::endTopEventEditor(EKEventEditViewActionSaved));
    EXPECT_TRUE(made->answers().empty());
  }
  EXPECT_TRUE(weakCall.expired());
}

// Six calls in one run: 0 is superseded by 1, 2 is refused for its title, 1 is saved, 3 is
// superseded by 4, 5 is refused for want of a controller, and 4 ends as cancelled through the
// delete action.
TEST_F(KalenderTerminTest, EveryCallIsAnsweredAtMostOnce) {
  // A mixed run: refusals, supersessions, completions, callbacks with nothing waiting.
  std::vector<std::shared_ptr<RecordingCall>> calls;
  calls.push_back(presented());
  calls.push_back(presented());
  calls.push_back(presented({{"titel", ""}}));
  host::endTopEventEditor(EKEventEditViewActionSaved);
  // Nothing is waiting at this point, and there is no editor to dismiss either; the callback has
  // to cope with both.
  plugin_->eventEditViewControllerDidCompleteWithAction(nullptr, EKEventEditViewActionSaved);
  calls.push_back(presented());
  calls.push_back(presented());
  bridge_->setViewController(nullptr);
  calls.push_back(presented());
  bridge_->setViewController(controller_);
  host::endTopEventEditor(EKEventEditViewActionDeleted);
  // The editor was already ended by the line before, so this finds none and its result is ignored
  // on purpose.
  host::endTopEventEditor(EKEventEditViewActionSaved);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // One answer for each also rules out a call left hanging, which is stricter than the name of
    // the test.
    EXPECT_EQ(calls[i]->answers().size(), 1u) << "call " << i;
  }
  EXPECT_EQ(calls[1]->onlyStatus(), "gespeichert");
  EXPECT_EQ(calls[4]->onlyStatus(), "abgebrochen");
}

}  // namespace

namespace {

// ---- through the host's runtime, as the web app reaches it

class KalenderTerminRuntimeTest : public testing::Test {
 protected:
  // The order matters: waiting first lets the plugin take the call and queue its work, and only
  // then can draining run that work. The other way round the drain could find an empty queue. An
  // empty result means the call is still waiting for its editor.
  std::vector<host::RecordingSink::Answer> callAndSettle(const std::shared_ptr<host::Runtime>& runtime, int id) {
    runtime->call(id, "KalenderTermin", "terminAnlegen", {{"titel", "A"}, {"isoTag", "2025-03-07"}});
    runtime->waitIdle();
    host::drainMainQueue();
    return sink_->answersFor(id);
  }

  std::shared_ptr<UIViewController> controller_ = std::make_shared<UIViewController>();
  std::shared_ptr<host::RecordingSink> sink_ = std::make_shared<host::RecordingSink>();
};

TEST_F(KalenderTerminRuntimeTest, TheRuntimeFindsThePluginAndItsEditorAnswersTheCall) {
  auto runtime = host::Runtime::make(controller_, sink_);
  runtime->loadPlugins();
  // Looked up by the name the web app uses, which is shorter than the class name.
  auto plugin = std::dynamic_pointer_cast<KalenderTerminPlugin>(runtime->plugin("KalenderTermin"));
  ASSERT_NE(plugin, nullptr);
  // The runtime is itself the bridge, and the plugin must have been given this one and no other.
  EXPECT_EQ(plugin->bridge(), runtime);
  // The editor is open but not ended, so there must be no answer yet.
  EXPECT_TRUE(callAndSettle(runtime, 1).empty());
  ASSERT_TRUE(host::endTopEventEditor(EKEventEditViewActionSaved));
  const auto answers = sink_->answersFor(1);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].resolved, (PluginResult{{"status", "gespeichert"}}));
}

TEST_F(KalenderTerminRuntimeTest, ABridgeWithoutAViewControllerRejects) {
  // An empty weak pointer stands for a controller that no longer exists. The fixture's own
  // controller plays no part here.
  auto runtime = host::Runtime::make(std::weak_ptr<UIViewController>(), sink_);
  runtime->loadPlugins();
  const auto answers = callAndSettle(runtime, 2);
  ASSERT_EQ(answers.size(), 1u);
  // The same refusal as for a plugin without a bridge, here arriving through the sink as the web
  // app would get it.
  EXPECT_EQ(answers[0].rejected, kKeinFenster);
  EXPECT_TRUE(host::openEventEditors().empty());
}

}  // namespace
