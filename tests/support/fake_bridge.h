// A bridge for plugins made outside the runtime: it hands out the view controller a test gives
// it, and a test can take that controller away to see a plugin with nothing to present on.
#pragma once

#include <memory>
#include <utility>

#include "platform/runtime.h"
#include "platform/uikit.h"

namespace testsupport {

class FakeBridge : public Bridge {
 public:
  explicit FakeBridge(std::shared_ptr<UIViewController> controller = nullptr) : controller_(std::move(controller)) {}
  std::shared_ptr<UIViewController> viewController() const override { return controller_; }
  void setViewController(std::shared_ptr<UIViewController> controller) { controller_ = std::move(controller); }

 private:
  std::shared_ptr<UIViewController> controller_;
};

}  // namespace testsupport
