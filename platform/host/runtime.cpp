/*
 * Connects the web app's calls to plugin objects and keeps count of what is still owed an answer.
 * Loading fills a table keyed by each plugin's script name. A call is looked up there, noted as
 * open, wrapped in a HostCall and posted to the call thread. The answer comes back through
 * TrackingSink, which strikes the id off before handing it to the sink given at construction, or
 * to one that writes output lines. Plugins must be loaded before calls are made, since a call
 * finds only what the table holds.
 */
#include "platform/host/runtime.h"

#include <algorithm>

#include "platform/host/host_call.h"
#include "platform/host/output.h"

namespace host {
namespace {

// The channel's lines for a call's answers.
class OutputSink : public CallSink {
 public:
  void resolved(const CallId& id, const PluginResult& result) override { output().resolved(id, result); }
  void rejected(const CallId& id, const std::string& message) override {
    output().line(Json{{"id", id}, {"rejected", message}});
  }
  void answeredTwice(const CallId& id) override {
    output().line(Json{{"id", id}, {"error", "call answered twice"}});
  }
};

}  // namespace

// Passes answers on, and keeps the ids of the calls not answered yet.
class Runtime::TrackingSink : public CallSink {
 public:
  // The next sink must not be null, because answers are forwarded to it without a check.
  explicit TrackingSink(std::shared_ptr<CallSink> next) : next_(std::move(next)) {}

  // Ids go to the back and leave from wherever they stand, so open() keeps the order of dispatch:
  // with 1, 2 and 3 open, an answer to 2 leaves 1 and 3.
  void dispatched(const CallId& id) {
    std::lock_guard lock(mutex_);
    open_.push_back(id);
  }
  void resolved(const CallId& id, const PluginResult& result) override {
    // Settled before it is forwarded, so a sink that asks for the unanswered calls on receiving
    // this answer no longer finds the id. The lock is released by then too, so that question
    // cannot deadlock.
    settle(id);
    next_->resolved(id, result);
  }
  void rejected(const CallId& id, const std::string& message) override {
    settle(id);
    next_->rejected(id, message);
  }
  void answeredTwice(const CallId& id) override { next_->answeredTwice(id); }
  std::vector<CallId> open() const {
    std::lock_guard lock(mutex_);
    return open_;
  }

 private:
  // An id that is not open is ignored. If the same id was dispatched twice, one answer removes
  // only the earliest entry.
  void settle(const CallId& id) {
    std::lock_guard lock(mutex_);
    auto found = std::find(open_.begin(), open_.end(), id);
    if (found != open_.end()) {
      open_.erase(found);
    }
  }

  std::shared_ptr<CallSink> next_;
  mutable std::mutex mutex_;
  std::vector<CallId> open_;
};

std::shared_ptr<Runtime> Runtime::make(std::weak_ptr<UIViewController> viewController, std::shared_ptr<CallSink> sink) {
  return std::make_shared<Runtime>(std::move(viewController), std::move(sink));
}

Runtime::Runtime(std::weak_ptr<UIViewController> viewController, std::shared_ptr<CallSink> sink)
    : viewController_(std::move(viewController)),
      sink_(std::make_shared<TrackingSink>(sink ? std::move(sink) : std::make_shared<OutputSink>())),
      callThread_(std::make_unique<CallThread>()) {}

Runtime::~Runtime() {
  // Calls still queued run to their end while their plugins are alive.
  callThread_.reset();
}

void Runtime::loadPlugins() {
  // shared_from_this needs a shared_ptr that already owns the runtime, so this cannot run from the
  // constructor.
  auto self = std::static_pointer_cast<Bridge>(shared_from_this());
  for (Class cls : objc::allClasses()) {
    if (!cls->conformsToBridgedPlugin || plugins_.count(cls->name) != 0) {
      continue;
    }
    // The initialiser that takes the bridge is preferred and the plain one is the fallback. A
    // class with neither gives nullptr, which the cast below turns into a skip.
    std::shared_ptr<NSObject> object =
        cls->makeWithBridge ? cls->makeWithBridge(self, cls->name, cls->name) : (cls->make ? cls->make() : nullptr);
    auto* identity = dynamic_cast<const BridgedPlugin*>(object.get());
    if (identity == nullptr) {
      continue;
    }
    // identity points into the object stored beside it, so it is valid for as long as the entry
    // stays in the table.
    plugins_.emplace(identity->jsName(), LoadedPlugin{cls, std::move(object), identity});
  }
}

std::shared_ptr<NSObject> Runtime::plugin(std::string_view jsName) const {
  auto found = plugins_.find(jsName);
  return found == plugins_.end() ? nullptr : found->second.object;
}

std::vector<std::string> Runtime::pluginNames() const {
  std::vector<std::string> names;
  for (const auto& [name, loaded] : plugins_) {
    names.push_back(name);
  }
  return names;
}

void Runtime::call(const CallId& id, std::string_view pluginName, std::string_view methodName,
                   nlohmann::json arguments) {
  // A refusal goes straight to the output, not to the sink, and its id never counts as unanswered.
  auto refuse = [&](const std::string& message) { output().line(Json{{"id", id}, {"error", message}}); };
  auto found = plugins_.find(pluginName);
  if (found == plugins_.end()) {
    refuse("unknown plugin \"" + std::string(pluginName) + "\"");
    return;
  }
  const LoadedPlugin& loaded = found->second;
  const auto& methods = loaded.identity->pluginMethods();
  // A method must be both listed by the plugin and present in the class's method table. Null list
  // entries are passed over, as PluginMethod::make can return null.
  bool listed = std::any_of(methods.begin(), methods.end(),
                            [&](const auto& method) { return method && method->name() == methodName; });
  auto published = loaded.cls->methods.find(methodName);
  if (!listed || published == loaded.cls->methods.end()) {
    refuse("unknown method \"" + std::string(methodName) + "\" of plugin \"" + std::string(pluginName) + "\"");
    return;
  }
  // Noted before posting: the call thread could otherwise answer first, and the id would then be
  // added afterwards and stay open for good.
  sink_->dispatched(id);
  auto call = std::make_shared<HostCall>(id, std::move(arguments), sink_);
  // The closure holds its own copy of the method and shares ownership of plugin and call, so it
  // needs nothing from this stack frame when it runs.
  callThread_->post([method = published->second, plugin = loaded.object, call]() {
    method(*plugin, call);
  });
}

std::vector<CallId> Runtime::unansweredCalls() const { return sink_->open(); }

}  // namespace host
