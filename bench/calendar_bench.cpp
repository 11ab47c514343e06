// The date reading, and one call's round trip through the host: the runtime's call thread, the
// main queue, the editor and the answer.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/host/call_sink.h"
#include "platform/host/event_editor.h"
#include "platform/host/main_queue.h"
#include "platform/host/runtime.h"
#include "platform/unicode.h"
#include "plugins/calendar/date_numbers.h"
#include "plugins/calendar/kalender_termin_plugin.h"

namespace {

// The index is a benchmark's range argument, 0 to 2, and is not checked here. The texts are built
// once, at the first call, so the references stay valid for the whole run.
const std::string& sample(int which) {
  static const std::string texts[] = {
      "2025-03-07",
      "2025\u201303\u201307",
      "\U0001F469\u200D\U0001F4BB x-2025-03-07-" + std::string(100, 'a') + "-e\u0301-\U0001F1E9\U0001F1EA",
  };
  return texts[which];
}

// The labels stand in the order of the texts in sample: argument 1 reads the en-dash text and
// shows "en dashes (refused)". A text added there needs a label here and a wider DenseRange.
void setLabel(benchmark::State& state) {
  static const char* labels[] = {"iso day", "en dashes (refused)", "long mixed text"};
  state.SetLabel(labels[state.range(0)]);
}

void BM_DatumLesen(benchmark::State& state) {
  ::setenv("TZ", "Europe/Berlin", 1);
  const auto plugin = std::make_shared<KalenderTerminPlugin>();
  const std::string& text = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(plugin->datumLesen(text));
  setLabel(state);
}
BENCHMARK(BM_DatumLesen)->DenseRange(0, 2);

void BM_ReadDateNumbers(benchmark::State& state) {
  const std::string& text = sample(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(kalender::readDateNumbers(text));
  setLabel(state);
}
BENCHMARK(BM_ReadDateNumbers)->DenseRange(0, 2);

void BM_SystemTimeZone(benchmark::State& state) {
  ::setenv("TZ", "Europe/Berlin", 1);
  for (auto _ : state) benchmark::DoNotOptimize(NSTimeZone::systemTimeZone());
}
BENCHMARK(BM_SystemTimeZone);

// A rejection counts as an answer just as a result does; a second answer and a refused call share
// the other counter, which must stay 0.
class CountingSink : public host::CallSink {
 public:
  void resolved(const host::CallId&, const PluginResult&) override { ++answers; }
  void rejected(const host::CallId&, const std::string&) override { ++answers; }
  void answeredTwice(const host::CallId&) override { ++twice; }
  void refused(const host::CallId&, const std::string&) override { ++twice; }
  long answers = 0;
  long twice = 0;
};

// web app -> call thread -> main queue -> editor shown -> user saves -> answer.
void BM_CallRoundTrip(benchmark::State& state) {
  ::setenv("TZ", "Europe/Berlin", 1);
  auto controller = std::make_shared<UIViewController>();
  auto sink = std::make_shared<CountingSink>();
  auto runtime = host::Runtime::make(controller, sink);
  runtime->loadPlugins();
  const nlohmann::json arguments = {{"titel", "Zahnarzt"}, {"isoTag", "2025-03-07"}, {"ort", "Praxis"}};
  long id = 0;
  for (auto _ : state) {
    runtime->call(++id, "KalenderTermin", "terminAnlegen", arguments);
    // The call thread must have handed its work to the main queue before the drain; otherwise the
    // drain could find nothing and no editor would be up to end.
    runtime->waitIdle();
    host::drainMainQueue();
    host::endTopEventEditor(EKEventEditViewActionSaved);
  }
  // id ends as the number of calls made: after 1000 iterations exactly 1000 answers are expected.
  if (sink->answers != id || sink->twice != 0) state.SkipWithError("a call was not answered exactly once");
}
// Part of the work runs on the call thread, which the CPU time of the benchmark's own thread would
// leave out, so wall-clock time is used.
BENCHMARK(BM_CallRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
