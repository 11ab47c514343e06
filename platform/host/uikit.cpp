/*
 * Keeps the state of windows, view controllers and the shared application in plain objects, with
 * no drawing. A scene and its windows refer to each other weakly, so whoever made a window has to
 * keep it alive. A root controller's view loads once its window is visible, whichever of
 * setRootViewController and makeKeyAndVisible comes first. Window and controller changes assert
 * the main queue, which is what guards their state in place of locks.
 */
#include "platform/uikit.h"

#include <algorithm>

#include "platform/dispatch.h"
#include "platform/host/shared_application.h"
#include "platform/host/window_messages.h"

const UISceneSessionRole UIWindowSceneSessionRoleApplication = "UIWindowSceneSessionRoleApplication";
const UISceneSessionRole UIWindowSceneSessionRoleExternalDisplayNonInteractive =
    "UIWindowSceneSessionRoleExternalDisplayNonInteractive";
const std::string UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
const std::string UIApplicationLaunchOptionsUserActivityDictionaryKey =
    "UIApplicationLaunchOptionsUserActivityDictionaryKey";

UISceneSession::UISceneSession(UISceneSessionRole role, std::string persistentIdentifier)
    : role_(std::move(role)), persistentIdentifier_(std::move(persistentIdentifier)) {}

UISceneConfiguration::UISceneConfiguration(std::optional<std::string> name, UISceneSessionRole sessionRole)
    : name_(std::move(name)), role_(std::move(sessionRole)) {}

// Gives the living windows in the order they were made. Expired entries are skipped here and
// removed only when the next window is made.
std::vector<std::shared_ptr<UIWindow>> UIWindowScene::windows() const {
  std::vector<std::shared_ptr<UIWindow>> alive;
  for (const auto& weak : windows_) {
    if (auto window = weak.lock()) {
      alive.push_back(std::move(window));
    }
  }
  return alive;
}

std::shared_ptr<UIWindow> UIWindowScene::keyWindow() const {
  for (const auto& window : windows()) {
    if (window->isKeyWindow()) {
      return window;
    }
  }
  return nullptr;
}

UIWindow::UIWindow(const std::shared_ptr<UIWindowScene>& windowScene) : windowScene_(windowScene) {}

// Making the window here is what enters it in the scene's list; one built through the constructor
// alone would be missing from windows() and keyWindow(). A null scene gives nullptr.
std::shared_ptr<UIWindow> UIWindow::initWithWindowScene(const std::shared_ptr<UIWindowScene>& windowScene) {
  dispatch::assertQueue(dispatch::mainQueue());
  if (!windowScene) {
    return nullptr;
  }
  auto window = std::make_shared<UIWindow>(windowScene);
  auto& list = windowScene->windows_;
  // Dropping dead entries on each insertion keeps the list from growing: with three entries, one
  // expired, it shrinks to two and ends at three.
  list.erase(std::remove_if(list.begin(), list.end(), [](const auto& weak) { return weak.expired(); }), list.end());
  list.push_back(window);
  return window;
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
  dispatch::assertQueue(dispatch::mainQueue());
  host::windowMessages().received(*this);
  rootViewController_ = std::move(controller);
  // A hidden window only stores the controller; makeKeyAndVisible loads its view later.
  if (!hidden_ && rootViewController_) {
    rootViewController_->loadViewIfNeeded();
  }
}

void UIWindow::makeKeyAndVisible() {
  dispatch::assertQueue(dispatch::mainQueue());
  host::windowMessages().received(*this);
  // If the scene is gone there are no siblings to resign, and the window still becomes key and
  // visible.
  if (auto scene = windowScene_.lock()) {
    for (const auto& other : scene->windows()) {
      if (other.get() != this && other->keyWindow_) {
        // UIKit itself resigns the former key window; that is no message from the caller.
        other->keyWindow_ = false;
      }
    }
  }
  keyWindow_ = true;
  hidden_ = false;
  if (rootViewController_) {
    rootViewController_->loadViewIfNeeded();
  }
}

void UIViewController::loadViewIfNeeded() {
  dispatch::assertQueue(dispatch::mainQueue());
  if (viewLoaded_) {
    return;
  }
  // Set before the call, so that a viewDidLoad that leads back here returns at once and does not
  // recurse.
  viewLoaded_ = true;
  viewDidLoad();
}

void UIViewController::presentViewControllerAnimatedCompletion(const std::shared_ptr<UIViewController>& controller,
                                                               bool animated, std::function<void()> completion) {
  dispatch::assertQueue(dispatch::mainQueue());
  // UIKit refuses a second presentation from a controller that already presents one, and a
  // controller that is already presented elsewhere.
  if (!controller || presented_ || controller->presenting_.lock()) {
    return;
  }
  // The presenter owns what it presents, while the link back is weak; two strong links would keep
  // both controllers alive for good.
  presented_ = controller;
  controller->presenting_ = std::static_pointer_cast<UIViewController>(shared_from_this());
  controller->loadViewIfNeeded();
  controller->viewDidAppear(animated);
  if (completion) {
    // Queued, not called, so the completion runs after this method has returned.
    dispatch::async(dispatch::mainQueue(), std::move(completion));
  }
}

void UIViewController::dismissViewControllerAnimatedCompletion(bool animated, std::function<void()> completion) {
  dispatch::assertQueue(dispatch::mainQueue());
  std::shared_ptr<UIViewController> presenter;
  std::shared_ptr<UIViewController> leaving;
  // Works from either end: if A presents B, both A and B can be asked and B leaves. A controller
  // in the middle dismisses what it presents: with A, B, C in a chain, asking B removes C and B
  // stays.
  if (presented_) {
    presenter = std::static_pointer_cast<UIViewController>(shared_from_this());
    leaving = presented_;
  } else if (auto presenting = presenting_.lock()) {
    presenter = presenting;
    leaving = std::static_pointer_cast<UIViewController>(shared_from_this());
  }
  if (leaving) {
    // What the leaving controller presents goes with it.
    if (leaving->presented_) {
      // The recursion goes from the top down: when A dismisses a chain of B, C and D,
      // viewDidDisappear reaches D, then C, then B.
      leaving->dismissViewControllerAnimatedCompletion(animated, nullptr);
    }
    // This may drop the last outside owner; the local strong pointer keeps the controller alive
    // for the viewDidDisappear call below.
    presenter->presented_.reset();
    leaving->presenting_.reset();
    leaving->viewDidDisappear(animated);
  }
  // Runs even when there was nothing to dismiss.
  if (completion) {
    dispatch::async(dispatch::mainQueue(), std::move(completion));
  }
}

namespace {
// Held weakly, so this global does not prolong the application's life; sharedApplication gives
// nullptr before one is set and after it is cleared or destroyed.
std::weak_ptr<UIApplication>& currentApplication() {
  static std::weak_ptr<UIApplication> application;
  return application;
}
}  // namespace

std::shared_ptr<UIApplication> UIApplication::sharedApplication() { return currentApplication().lock(); }

namespace host {
void setSharedApplication(const std::shared_ptr<UIApplication>& application) { currentApplication() = application; }

void HostApplication::addConnectedScene(std::shared_ptr<UIScene> scene) {
  dispatch::assertQueue(dispatch::mainQueue());
  connectedScenes_.push_back(std::move(scene));
}
}  // namespace host
