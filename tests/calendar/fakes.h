// Test doubles for the plugin's side of the runtime: a call that records what was read and
// every answer it got (a second answer is kept, not refused, so tests can see it), and a
// bridge whose view controller a test can take away.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime.h"

class FakeCall : public PluginCall {
 public:
  struct Answer {
    std::optional<PluginResult> resolved;
    std::optional<std::string> rejected;
  };

  explicit FakeCall(std::map<std::string, std::string> arguments = {}) : arguments_(std::move(arguments)) {}

  std::optional<std::string> getString(std::string_view key) const override {
    reads.emplace_back(key);
    auto found = arguments_.find(std::string(key));
    if (found == arguments_.end()) return std::nullopt;
    return found->second;
  }
  void resolve(PluginResult result) override {
    answers.push_back({std::move(result), std::nullopt});
    if (onAnswer) onAnswer();
  }
  void reject(std::string message) override {
    answers.push_back({std::nullopt, std::move(message)});
    if (onAnswer) onAnswer();
  }

  // The one answer's status, or a note of what went wrong instead.
  std::string onlyStatus() const {
    if (answers.size() != 1) return "<" + std::to_string(answers.size()) + " answers>";
    if (!answers[0].resolved) return "<rejected: " + *answers[0].rejected + ">";
    auto found = answers[0].resolved->find("status");
    return found == answers[0].resolved->end() ? "<no status>" : found->second;
  }

  mutable std::vector<std::string> reads;
  std::vector<Answer> answers;
  std::function<void()> onAnswer;

 private:
  std::map<std::string, std::string> arguments_;
};

class FakeBridge : public Bridge {
 public:
  explicit FakeBridge(std::shared_ptr<UIViewController> controller) : controller_(std::move(controller)) {}
  std::shared_ptr<UIViewController> viewController() const override { return controller_; }
  void setViewController(std::shared_ptr<UIViewController> controller) { controller_ = std::move(controller); }

 private:
  std::shared_ptr<UIViewController> controller_;
};
