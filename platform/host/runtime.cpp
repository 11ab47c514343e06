/*
 * Loads the plugins and carries each call from the main thread to its plugin and the answer back
 * to the sink. A call that passes the name checks gets a ticket, a HostCall and a TrackedCallSink,
 * and is posted to the call thread. Its answer settles the ticket and goes on to whichever sink is
 * set at that moment. The plugin map is used on the main thread only, while the tracking state is
 * locked because answers may come from other threads.
 */
#include "platform/host/runtime.h"

#include <algorithm>
#include <cstdint>

#include "platform/dispatch.h"
#include "platform/host/host_call.h"

namespace host {

// Passes answers on, and keeps the ids of the calls not answered yet. Calls are told apart by
// the order they were dispatched in, never by their ids: two ids that JSON compares equal (1 and
// 1.0) are still two calls.
class Runtime::TrackingSink {
 public:
  explicit TrackingSink(std::shared_ptr<CallSink> next) : next_(std::move(next)) {}

  void setNext(std::shared_ptr<CallSink> next) {
    std::lock_guard lock(mutex_);
    next_ = std::move(next);
  }
  // nullptr while no sink is set.
  std::shared_ptr<CallSink> next() const {
    // Hands out a shared copy, so the sink is called without the lock held: it may call back into
    // the runtime, and it stays alive if setNext replaces it meanwhile.
    std::lock_guard lock(mutex_);
    return next_;
  }

  // The ticket under which the call is tracked until it is answered.
  std::uint64_t dispatched(const CallId& id) {
    std::lock_guard lock(mutex_);
    open_.emplace(nextTicket_, id);
    return nextTicket_++;
  }
  // Erasing a ticket that is already gone does nothing.
  void settle(std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    open_.erase(ticket);
  }
  std::vector<CallId> open() const {
    std::lock_guard lock(mutex_);
    std::vector<CallId> ids;
    for (const auto& [ticket, id] : open_) {
      ids.push_back(id);
    }
    return ids;
  }

 private:
  std::shared_ptr<CallSink> next_;
  mutable std::mutex mutex_;
  std::uint64_t nextTicket_ = 0;
  std::map<std::uint64_t, CallId> open_;  // in the order dispatched
};

// One call's road to the tracking sink: it knows which of the dispatched calls it answers.
class Runtime::TrackedCallSink : public CallSink {
 public:
  TrackedCallSink(std::shared_ptr<TrackingSink> tracking, std::uint64_t ticket)
      : tracking_(std::move(tracking)), ticket_(ticket) {}

  void resolved(const CallId& id, const PluginResult& result) override {
    // Settled before the answer is passed on, so a sink that asks for the unanswered calls no
    // longer finds this one. It is settled even when no sink is set and the answer is dropped.
    tracking_->settle(ticket_);
    if (auto next = tracking_->next()) next->resolved(id, result);
  }
  void rejected(const CallId& id, const std::string& message) override {
    tracking_->settle(ticket_);
    if (auto next = tracking_->next()) next->rejected(id, message);
  }
  void answeredTwice(const CallId& id) override {
    // Nothing to settle here: the first answer has already closed the ticket.
    if (auto next = tracking_->next()) next->answeredTwice(id);
  }
  void refused(const CallId& id, const std::string& message) override {
    if (auto next = tracking_->next()) next->refused(id, message);
  }

 private:
  std::shared_ptr<TrackingSink> tracking_;
  std::uint64_t ticket_;
};

std::shared_ptr<Runtime> Runtime::make(std::weak_ptr<UIViewController> viewController, std::shared_ptr<CallSink> sink) {
  return std::make_shared<Runtime>(std::move(viewController), std::move(sink));
}

Runtime::Runtime(std::weak_ptr<UIViewController> viewController, std::shared_ptr<CallSink> sink)
    : viewController_(std::move(viewController)),
      sink_(std::make_shared<TrackingSink>(std::move(sink))),
      callThread_(std::make_unique<CallThread>()) {}

Runtime::~Runtime() {
  // Calls still queued run to their end while their plugins are alive.
  callThread_.reset();
}

void Runtime::setCallSink(std::shared_ptr<CallSink> sink) {
  dispatch::assertQueue(dispatch::mainQueue());
  sink_->setNext(std::move(sink));
}

// An idle call thread does not mean that every call is answered, since a plugin may keep its call
// and answer later from another thread.
void Runtime::waitIdle() {
  dispatch::assertQueue(dispatch::mainQueue());
  callThread_->waitIdle();
}

void Runtime::loadPlugins() {
  dispatch::assertQueue(dispatch::mainQueue());
  // shared_from_this needs a shared_ptr that already owns the runtime, so this work cannot move
  // into the constructor.
  auto self = std::static_pointer_cast<Bridge>(shared_from_this());
  for (Class cls : objc::allClasses()) {
    const BridgedPluginClass* pluginClass = objc::extra<BridgedPluginClass>(cls);
    if (pluginClass == nullptr || plugins_.count(cls->name) != 0) {
      continue;
    }
    // The initialiser that takes the bridge comes first, then the class's plain maker; with
    // neither, the object is null, the cast below gives null and the class is passed over.
    std::shared_ptr<NSObject> object = pluginClass->makeWithBridge ? pluginClass->makeWithBridge(self, cls->name, cls->name)
                                                                   : (cls->make ? cls->make() : nullptr);
    auto* identity = dynamic_cast<const BridgedPlugin*>(object.get());
    if (identity == nullptr) {
      continue;
    }
    // identity points into the object stored beside it, so it stays valid as long as the entry
    // does. Should two plugins share a script name, emplace keeps the first.
    plugins_.emplace(identity->jsName(), LoadedPlugin{cls, std::move(object), identity});
  }
}

std::shared_ptr<NSObject> Runtime::plugin(std::string_view jsName) const {
  dispatch::assertQueue(dispatch::mainQueue());
  auto found = plugins_.find(jsName);
  return found == plugins_.end() ? nullptr : found->second.object;
}

void Runtime::call(const CallId& id, std::string_view pluginName, std::string_view methodName,
                   nlohmann::json arguments) {
  dispatch::assertQueue(dispatch::mainQueue());
  auto refuse = [&](const std::string& message) {
    if (auto next = sink_->next()) next->refused(id, message);
  };
  auto found = plugins_.find(pluginName);
  if (found == plugins_.end()) {
    refuse("unknown plugin \"" + std::string(pluginName) + "\"");
    return;
  }
  const LoadedPlugin& loaded = found->second;
  const auto& methods = loaded.identity->pluginMethods();
  // A method must be in the plugin's own list and in its class entry; either one alone is refused.
  // Null descriptors in the list are skipped.
  bool listed = std::any_of(methods.begin(), methods.end(),
                            [&](const auto& method) { return method && method->name() == methodName; });
  auto published = loaded.cls->methods.find(methodName);
  if (!listed || published == loaded.cls->methods.end()) {
    refuse("unknown method \"" + std::string(methodName) + "\" of plugin \"" + std::string(pluginName) + "\"");
    return;
  }
  // The ticket is opened before the call is posted, or a quick answer could settle it before it
  // existed and leave the call listed as unanswered. Refused calls returned above and never get
  // one.
  const std::uint64_t ticket = sink_->dispatched(id);
  auto call = std::make_shared<HostCall>(id, std::move(arguments), std::make_shared<TrackedCallSink>(sink_, ticket));
  // The task holds its own copy of the method and a share of the plugin, so the call thread never
  // reads plugins_.
  callThread_->post([method = published->second, plugin = loaded.object, call]() {
    method(*plugin, call);
  });
}

// Needs no main-queue check, because the list is copied under the tracking sink's lock.
std::vector<CallId> Runtime::unansweredCalls() const { return sink_->open(); }

}  // namespace host
