// UIKit as the system uses it: the application and its delegate, scenes and their sessions, scene
// configurations, windows and view controllers with modal presentation, and opened-URL contexts.
//
// - Every object here is made with std::make_shared and used on the main thread only, except the
//   pasteboard, which any thread may read and write.
// - A window made for a window scene belongs to that scene; the scene holds it weakly, as UIKit does.
// - A view controller presents at most one controller at a time: as in UIKit, asking one that
//   already presents, or presenting a controller that is already presented, shows nothing.
//   Nothing is animated on the host; completions run on the main queue.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation.h"
#include "platform/objc.h"

class UIApplication;
class UIScene;
class UIWindow;
class UIWindowScene;

class UIResponder : public NSObject {};

using UISceneSessionRole = std::string;
extern const UISceneSessionRole UIWindowSceneSessionRoleApplication;
extern const UISceneSessionRole UIWindowSceneSessionRoleExternalDisplayNonInteractive;

class UISceneSession : public NSObject {
 public:
  explicit UISceneSession(UISceneSessionRole role, std::string persistentIdentifier = {});
  const UISceneSessionRole& role() const { return role_; }
  const std::string& persistentIdentifier() const { return persistentIdentifier_; }

 private:
  UISceneSessionRole role_;
  std::string persistentIdentifier_;
};

class UIOpenURLContext : public NSObject {
 public:
  explicit UIOpenURLContext(std::shared_ptr<NSURL> url) : url_(std::move(url)) {}
  const std::shared_ptr<NSURL>& URL() const { return url_; }

 private:
  std::shared_ptr<NSURL> url_;
};

using UIOpenURLContextSet = std::set<std::shared_ptr<UIOpenURLContext>>;

// What a connecting scene's session carries from its launch.
class UISceneConnectionOptions : public NSObject {
 public:
  UIOpenURLContextSet URLContexts;
  std::vector<std::shared_ptr<NSUserActivity>> userActivities;
};

// The application's launch options: keys as UIKit names them, any object as the value. Absent
// options are a nullptr.
using UIApplicationLaunchOptions = std::map<std::string, std::shared_ptr<NSObject>>;
extern const std::string UIApplicationLaunchOptionsURLKey;
extern const std::string UIApplicationLaunchOptionsUserActivityDictionaryKey;

class UISceneConfiguration : public NSObject {
 public:
  UISceneConfiguration(std::optional<std::string> name, UISceneSessionRole sessionRole);
  const std::optional<std::string>& name() const { return name_; }
  const UISceneSessionRole& role() const { return role_; }
  Class delegateClass() const { return delegateClass_; }
  void setDelegateClass(Class delegateClass) { delegateClass_ = delegateClass; }
  Class sceneClass() const { return sceneClass_; }
  void setSceneClass(Class sceneClass) { sceneClass_ = sceneClass; }
  const std::optional<std::string>& storyboardName() const { return storyboardName_; }
  void setStoryboardName(std::optional<std::string> name) { storyboardName_ = std::move(name); }

 private:
  std::optional<std::string> name_;
  UISceneSessionRole role_;
  Class delegateClass_ = nullptr;
  Class sceneClass_ = nullptr;
  std::optional<std::string> storyboardName_;
};

class UISceneDelegate {
 public:
  virtual ~UISceneDelegate() = default;
  virtual void sceneWillConnectToSessionOptions(const std::shared_ptr<UIScene>& /*scene*/,
                                                const std::shared_ptr<UISceneSession>& /*session*/,
                                                const std::shared_ptr<UISceneConnectionOptions>& /*options*/) {}
  virtual void sceneOpenURLContexts(const std::shared_ptr<UIScene>& /*scene*/, const UIOpenURLContextSet& /*contexts*/) {}
  virtual void sceneContinueUserActivity(const std::shared_ptr<UIScene>& /*scene*/,
                                         const std::shared_ptr<NSUserActivity>& /*userActivity*/) {}
};

class UIWindowSceneDelegate : public UISceneDelegate {
 public:
  virtual std::shared_ptr<UIWindow> window() const = 0;
  virtual void setWindow(std::shared_ptr<UIWindow> window) = 0;
};

class UIScene : public UIResponder {
 public:
  explicit UIScene(std::shared_ptr<UISceneSession> session) : session_(std::move(session)) {}
  const std::shared_ptr<UISceneSession>& session() const { return session_; }
  // The scene holds its delegate strongly, as UIKit does.
  const std::shared_ptr<UISceneDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<UISceneDelegate> delegate) { delegate_ = std::move(delegate); }

 private:
  std::shared_ptr<UISceneSession> session_;
  std::shared_ptr<UISceneDelegate> delegate_;
};

class UIWindowScene : public UIScene {
 public:
  using UIScene::UIScene;
  // The windows made for this scene that are still alive, oldest first.
  std::vector<std::shared_ptr<UIWindow>> windows() const;
  std::shared_ptr<UIWindow> keyWindow() const;

 private:
  friend class UIWindow;
  std::vector<std::weak_ptr<UIWindow>> windows_;
};

class UIViewController : public UIResponder {
 public:
  UIViewController() = default;

  // Loads the view on first need and then calls viewDidLoad, once.
  void loadViewIfNeeded();
  bool isViewLoaded() const { return viewLoaded_; }
  virtual void viewDidLoad() {}

  bool isModalInPresentation() const { return modalInPresentation_; }
  void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }

  // The presented controller is held until it is dismissed; completion runs on the main queue
  // after the presentation.
  void presentViewControllerAnimatedCompletion(const std::shared_ptr<UIViewController>& controller, bool animated,
                                               std::function<void()> completion);
  // Sent to a presented controller, or to one presenting: dismisses what the receiver presents,
  // or the receiver itself when it presents nothing.
  void dismissViewControllerAnimatedCompletion(bool animated, std::function<void()> completion);

  std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<UIViewController> presentingViewController() const { return presenting_.lock(); }

 protected:
  // Called once the controller is on screen over its presenter, and once it has left it.
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}

 private:
  bool viewLoaded_ = false;
  bool modalInPresentation_ = false;
  std::shared_ptr<UIViewController> presented_;
  std::weak_ptr<UIViewController> presenting_;
};

class UIWindow : public UIResponder {
 public:
  // Made by initWithWindowScene, which enters it in the scene's windows.
  explicit UIWindow(const std::shared_ptr<UIWindowScene>& windowScene);
  static std::shared_ptr<UIWindow> initWithWindowScene(const std::shared_ptr<UIWindowScene>& windowScene);

  std::shared_ptr<UIWindowScene> windowScene() const { return windowScene_.lock(); }
  const std::shared_ptr<UIViewController>& rootViewController() const { return rootViewController_; }
  void setRootViewController(std::shared_ptr<UIViewController> controller);
  // Makes this the scene's key window, shows it, and loads the root controller's view.
  void makeKeyAndVisible();
  bool isKeyWindow() const { return keyWindow_; }
  bool isHidden() const { return hidden_; }

 private:
  friend class UIWindowScene;
  std::weak_ptr<UIWindowScene> windowScene_;
  std::shared_ptr<UIViewController> rootViewController_;
  bool keyWindow_ = false;
  bool hidden_ = true;
};

class UIApplicationDelegate {
 public:
  virtual ~UIApplicationDelegate() = default;
  virtual std::shared_ptr<UIWindow> window() const { return nullptr; }
  virtual void setWindow(std::shared_ptr<UIWindow> /*window*/) {}
  virtual bool applicationDidFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>& /*application*/,
                                                        const UIApplicationLaunchOptions* /*launchOptions*/) {
    return true;
  }
  virtual void applicationWillResignActive(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationDidEnterBackground(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationWillEnterForeground(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationDidBecomeActive(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual void applicationWillTerminate(const std::shared_ptr<UIApplication>& /*application*/) {}
  virtual std::shared_ptr<UISceneConfiguration> applicationConfigurationForConnectingSceneSessionOptions(
      const std::shared_ptr<UIApplication>& application, const std::shared_ptr<UISceneSession>& session,
      const std::shared_ptr<UISceneConnectionOptions>& options) = 0;
};

class UIApplication : public UIResponder {
 public:
  // The one application of the process while UIApplicationMain runs; nullptr outside it.
  static std::shared_ptr<UIApplication> sharedApplication();

  const std::shared_ptr<UIApplicationDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
 private:
  std::shared_ptr<UIApplicationDelegate> delegate_;
};

// The system-wide pasteboard. What it holds is replaced whole by each write; reads see one write
// or the next, never a mixture.
class UIPasteboard : public NSObject {
 public:
  // The same pasteboard for every caller.
  static std::shared_ptr<UIPasteboard> generalPasteboard();

  // The data of the first item that has that type, or nullptr.
  virtual std::shared_ptr<NSData> dataForPasteboardType(const std::string& pasteboardType) const = 0;
  // The URLs of the items that carry one, in the pasteboard's order; absent when there are none.
  virtual std::optional<std::vector<std::shared_ptr<NSURL>>> URLs() const = 0;

  // Replaces the contents with one item holding that data under that type.
  virtual void setDataForPasteboardType(std::shared_ptr<NSData> data, const std::string& pasteboardType) = 0;
  // Replaces the contents with one item per URL.
  virtual void setURLs(std::vector<std::shared_ptr<NSURL>> urls) = 0;
  // Replaces the contents with these items, each a map from type to data or a URL; no items empties it.
  struct Item {
    std::map<std::string, std::shared_ptr<NSData>> data;
    std::shared_ptr<NSURL> url;
  };
  virtual void setItems(std::vector<Item> items) = 0;
};

// Makes the application and, from the class named, its delegate; launches, connects the scenes,
// runs the main loop until the session ends, and terminates. Returns the process's exit status.
int UIApplicationMain(int argc, char* argv[], std::optional<std::string> principalClassName,
                      std::optional<std::string> delegateClassName);
