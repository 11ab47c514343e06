#include "app/scene_delegate.h"

#include "platform/runtime.h"

PLATFORM_CLASS(SceneDelegate);

void SceneDelegate::sceneWillConnectToSessionOptions(const std::shared_ptr<UIScene>& scene,
                                                     const std::shared_ptr<UISceneSession>& session,
                                                     const std::shared_ptr<UISceneConnectionOptions>& options) {
  // Only a window scene can show the web app; the runtime is not told of other scenes.
  auto windowScene = std::dynamic_pointer_cast<UIWindowScene>(scene);
  if (!windowScene) {
    return;
  }
  // The window held before, if any, is let go as it is: it gets no message from here.
  setWindow(UIWindow::initWithWindowScene(windowScene));
  if (auto newWindow = window()) {
    newWindow->setRootViewController(std::make_shared<BridgeViewController>());
  }
  if (auto shown = window()) {
    shown->makeKeyAndVisible();
  }
  // Only now, with the web app's window on screen, does the runtime learn of the connection.
  SceneDelegateForwarder::shared()->sceneWillConnectToSessionOptions(scene, session, options);
}

void SceneDelegate::sceneOpenURLContexts(const std::shared_ptr<UIScene>& scene, const UIOpenURLContextSet& contexts) {
  const UIOpenURLContextSet forwarded(contexts.begin(), contexts.end());
  SceneDelegateForwarder::shared()->sceneOpenURLContexts(scene, forwarded);
}

void SceneDelegate::sceneContinueUserActivity(const std::shared_ptr<UIScene>& scene,
                                              const std::shared_ptr<NSUserActivity>& userActivity) {
  SceneDelegateForwarder::shared()->sceneContinueUserActivity(scene, userActivity);
}
