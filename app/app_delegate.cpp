#include "app/app_delegate.h"

#include "app/scene_delegate.h"

PLATFORM_CLASS(AppDelegate);

bool AppDelegate::applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& /*application*/,
                                                           const UIApplicationLaunchOptions* /*launchOptions*/) {
  return true;
}

// Nothing of the app's own runs at these moments; the web app and the runtime see them through
// their own channels.
void AppDelegate::applicationWillResignActive(const std::shared_ptr<UIApplication>& /*application*/) {}
void AppDelegate::applicationDidEnterBackground(const std::shared_ptr<UIApplication>& /*application*/) {}
void AppDelegate::applicationWillEnterForeground(const std::shared_ptr<UIApplication>& /*application*/) {}
void AppDelegate::applicationDidBecomeActive(const std::shared_ptr<UIApplication>& /*application*/) {}
void AppDelegate::applicationWillTerminate(const std::shared_ptr<UIApplication>& /*application*/) {}

std::shared_ptr<UISceneConfiguration> AppDelegate::applicationConfigurationForConnectingSceneSessionOptions(
    const std::shared_ptr<UIApplication>& /*application*/, const std::shared_ptr<UISceneSession>& session,
    const std::shared_ptr<UISceneConnectionOptions>& /*options*/) {
  // A fresh configuration for every session, whatever its role: the scene delegate decides what a
  // scene of each kind gets.
  auto configuration = std::make_shared<UISceneConfiguration>("Default Configuration", session->role());
  configuration->setDelegateClass(objc::classOf<SceneDelegate>());
  return configuration;
}
