// Calls arrive on several threads at once while the main thread shows and ends editors: every
// call is answered exactly once (the last pending one once its editor ends), and the answers add
// up to the calls made.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/call_sink.h"
#include "platform/host/event_editor.h"
#include "platform/host/host_call.h"
#include "platform/host/main_queue.h"
#include "plugins/calendar/kalender_termin_plugin.h"
#include "support/fake_bridge.h"

namespace {

using testsupport::FakeBridge;

// 4 threads with 150 calls make 600, which divides by 3, so each kind of argument below occurs
// exactly 200 times.
constexpr int kThreads = 4;
constexpr int kCallsPerThread = 150;

// The call number alone decides the outcome, so the final count can tell from n what answer to
// expect. For n % 3 == 0 the day is 1 + n % 28, from 1 to 28 and so valid in March: n = 27 gives
// 28, n = 30 gives 3.
nlohmann::json argumentsFor(int n) {
  switch (n % 3) {
    case 0: return {{"titel", "Termin " + std::to_string(n)}, {"isoTag", "2025-03-" + std::to_string(1 + n % 28)}};
    case 1: return {{"isoTag", "2025-03-07"}};        // no title
    default: return {{"titel", "x"}, {"isoTag", "2025\u201303\u201307"}};  // no date
  }
}

TEST(KalenderTerminConcurrency, CallsFromSeveralThreadsAgainstEditorsOnTheMainThread) {
  auto controller = std::make_shared<UIViewController>();
  auto bridge = std::make_shared<FakeBridge>(controller);
  auto plugin = std::make_shared<KalenderTerminPlugin>(bridge, "KalenderTerminPlugin", "KalenderTermin");
  auto sink = std::make_shared<host::RecordingSink>();

  std::atomic<int> started{0};
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // A start gate: every thread counts itself in and spins until all four have, so that none
      // finishes its calls before the others begin.
      ++started;
      while (started.load() < kThreads) std::this_thread::yield();
      for (int i = 0; i < kCallsPerThread; ++i) {
        // Gives each thread its own block of ids, so no two calls share one: thread 2 uses 300 to
        // 449.
        const int n = t * kCallsPerThread + i;
        plugin->terminAnlegen(std::make_shared<host::HostCall>(n, argumentsFor(n), sink));
      }
      ++finished;
    });
  }

  int completions = 0;
  // Counts only when an editor was really ended. Even counts save and odd ones cancel, so the
  // first completion is a save.
  auto endOne = [&] {
    if (host::endTopEventEditor(completions % 2 == 0 ? EKEventEditViewActionSaved : EKEventEditViewActionCanceled)) {
      ++completions;
    }
  };
  while (finished.load() < kThreads) {
    // Draining first lets queued calls open an editor for the next line to end, while the workers
    // keep adding more.
    host::drainMainQueue();
    endOne();
  }
  for (auto& thread : threads) thread.join();
  // Calls queued after the loop's last drain are still waiting here. With the threads joined
  // nothing new can arrive, so one drain and one ending must settle everything.
  host::drainMainQueue();
  endOne();
  EXPECT_TRUE(host::openEventEditors().empty());

  EXPECT_TRUE(sink->answeredTwiceIds().empty());
  const int total = kThreads * kCallsPerThread;
  int rejectedTitle = 0, rejectedDate = 0, saved = 0, cancelled = 0;
  for (int n = 0; n < total; ++n) {
    const auto answers = sink->answersFor(n);
    // Stops on a missing answer, since the lines below read the first one.
    ASSERT_EQ(answers.size(), 1u) << "call " << n;
    if (answers[0].rejected) {
      (n % 3 == 1 ? rejectedTitle : rejectedDate) += 1;
      EXPECT_NE(n % 3, 0) << "call " << n;
    } else {
      ASSERT_TRUE(answers[0].resolved);
      EXPECT_EQ(n % 3, 0) << "call " << n;
      (answers[0].resolved->at("status") == "gespeichert" ? saved : cancelled) += 1;
    }
  }
  // Compares the overall number too, which would expose an answer filed under an id that was never
  // used.
  EXPECT_EQ(static_cast<int>(sink->answers().size()), total);
  EXPECT_EQ(rejectedTitle, total / 3);
  EXPECT_EQ(rejectedDate, total / 3);
  EXPECT_EQ(saved + cancelled, total / 3);
  // Only an editor's completion answers "gespeichert", and only every other one saves.
  EXPECT_LE(saved, (completions + 1) / 2);
  // Completion number 0 is a save, so a run in which no editor was ever answered fails here.
  EXPECT_GE(saved, 1);
}

}  // namespace
