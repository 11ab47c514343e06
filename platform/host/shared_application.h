// The host's side of UIApplication: UIApplicationMain makes the one application of the process,
// connects its scenes, and sets it as the shared application while it runs.
#pragma once

#include <memory>
#include <vector>

#include "platform/uikit.h"

namespace host {

class HostApplication : public UIApplication {
 public:
  // The application keeps the scenes it connected, and with them their delegates.
  void addConnectedScene(std::shared_ptr<UIScene> scene);

 private:
  std::vector<std::shared_ptr<UIScene>> connectedScenes_;
};

// Cleared at the end with nullptr.
void setSharedApplication(const std::shared_ptr<UIApplication>& application);

}  // namespace host
