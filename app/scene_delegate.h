// The delegate of every scene: gives each connecting window scene its one window with a fresh
// bridge view controller as root, shows it, and then hands the connection to the runtime. Opened
// URLs and continued user activities of every scene go to the runtime as received.
//
// Called on the main thread only.
#pragma once

#include <memory>

#include "platform/uikit.h"

class SceneDelegate : public UIResponder, public UIWindowSceneDelegate {
 public:
  SceneDelegate() = default;

  std::shared_ptr<UIWindow> window() const override { return window_; }
  void setWindow(std::shared_ptr<UIWindow> window) override { window_ = std::move(window); }

  void sceneWillConnectToSessionOptions(const std::shared_ptr<UIScene>& scene,
                                        const std::shared_ptr<UISceneSession>& session,
                                        const std::shared_ptr<UISceneConnectionOptions>& options) override;
  void sceneOpenURLContexts(const std::shared_ptr<UIScene>& scene, const UIOpenURLContextSet& contexts) override;
  void sceneContinueUserActivity(const std::shared_ptr<UIScene>& scene,
                                 const std::shared_ptr<NSUserActivity>& userActivity) override;

 private:
  std::shared_ptr<UIWindow> window_;
};
