// The application delegate: lets every launch proceed and answers each connecting scene session
// with the scene configuration whose delegate class is SceneDelegate. The application holds no
// window of its own; every window belongs to a scene.
#pragma once

#include <memory>

#include "platform/uikit.h"

class AppDelegate : public UIResponder, public UIApplicationDelegate {
 public:
  AppDelegate() = default;

  std::shared_ptr<UIWindow> window() const override { return window_; }
  void setWindow(std::shared_ptr<UIWindow> window) override { window_ = std::move(window); }

  bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& application,
                                                const UIApplicationLaunchOptions* launchOptions) override;
  void applicationWillResignActive(const std::shared_ptr<UIApplication>& application) override;
  void applicationDidEnterBackground(const std::shared_ptr<UIApplication>& application) override;
  void applicationWillEnterForeground(const std::shared_ptr<UIApplication>& application) override;
  void applicationDidBecomeActive(const std::shared_ptr<UIApplication>& application) override;
  void applicationWillTerminate(const std::shared_ptr<UIApplication>& application) override;
  std::shared_ptr<UISceneConfiguration> applicationConfigurationForConnectingSceneSessionOptions(
      const std::shared_ptr<UIApplication>& application, const std::shared_ptr<UISceneSession>& session,
      const std::shared_ptr<UISceneConnectionOptions>& options) override;

 private:
  std::shared_ptr<UIWindow> window_;
};
