// The hybrid web-app runtime as the system uses it: the bridge view controller that hosts the web
// app, the scene-delegate forwarder, the plugin base class, the bridged-plugin interface, plugin
// method descriptors, plugin calls and the bridge.
//
// - A plugin call is answered at most once: the first resolve or reject ends it, and the runtime
//   reports any later answer as its own error.
// - The runtime calls plugin methods on a call thread of its own, never on the main thread.
// - A plugin holds its bridge weakly; the bridge holds the plugins it made.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/foundation.h"
#include "platform/objc.h"
#include "platform/uikit.h"

// A call's result: a flat map from string keys to string values; empty is a valid result.
using PluginResult = std::map<std::string, std::string>;

class PluginCall : public NSObject {
 public:
  // The string argument under that key; absent when the call carries none, or a value that is
  // not a string.
  virtual std::optional<std::string> getString(std::string_view key) const = 0;
  // Ends the call with the result; the map is handed on as it is, never copied.
  virtual void resolve(PluginResult result) = 0;
  // Ends the call with the message alone: no code, no error object, no data.
  virtual void reject(std::string message) = 0;
};

inline constexpr std::string_view PluginReturnPromise = "promise";

// One entry of a plugin's method table.
class PluginMethod : public NSObject {
 public:
  PluginMethod(std::string name, std::string returnType)
      : name_(std::move(name)), returnType_(std::move(returnType)) {}
  // A new descriptor; nullptr when the runtime knows no such return kind.
  static std::shared_ptr<PluginMethod> make(std::string name, std::string_view returnType);
  const std::string& name() const { return name_; }
  const std::string& returnType() const { return returnType_; }

 private:
  std::string name_;
  std::string returnType_;
};

// What a plugin tells the runtime of itself.
class BridgedPlugin {
 public:
  virtual ~BridgedPlugin() = default;
  virtual const std::string& identifier() const = 0;
  virtual const std::string& jsName() const = 0;
  virtual const std::vector<std::shared_ptr<PluginMethod>>& pluginMethods() const = 0;
};

class Bridge;

// What the class table holds of a class that conforms to the bridged-plugin interface: the
// initialiser that receives the runtime's bridge, a plugin id and a plugin name (empty when the
// class has none), through which the runtime makes its instance.
struct BridgedPluginClass {
  std::function<std::shared_ptr<NSObject>(const std::shared_ptr<Bridge>&, const std::string&, const std::string&)>
      makeWithBridge;
};

template <class T>
struct objc::ClassExtras<T, std::enable_if_t<std::is_base_of_v<BridgedPlugin, T>>> {
  static void add(ClassEntry& entry) {
    BridgedPluginClass plugin;
    if constexpr (std::is_constructible_v<T, std::shared_ptr<Bridge>, std::string, std::string>) {
      plugin.makeWithBridge = [](const std::shared_ptr<Bridge>& bridge, const std::string& pluginId,
                                 const std::string& pluginName) {
        return std::static_pointer_cast<NSObject>(std::make_shared<T>(bridge, pluginId, pluginName));
      };
    }
    entry.extras.emplace(std::type_index(typeid(BridgedPluginClass)), std::move(plugin));
  }
};

class Bridge : public NSObject {
 public:
  // The controller over which a plugin may present its own views, or nullptr.
  virtual std::shared_ptr<UIViewController> viewController() const = 0;
};

class Plugin : public NSObject {
 public:
  Plugin() = default;
  Plugin(std::shared_ptr<Bridge> bridge, std::string pluginId, std::string pluginName)
      : bridge_(bridge), pluginId_(std::move(pluginId)), pluginName_(std::move(pluginName)) {}

  std::shared_ptr<Bridge> bridge() const { return bridge_.lock(); }
  const std::string& pluginId() const { return pluginId_; }
  const std::string& pluginName() const { return pluginName_; }

 private:
  std::weak_ptr<Bridge> bridge_;
  std::string pluginId_;
  std::string pluginName_;
};

// The root view controller of a window that shows the web app. Loading its view loads the web
// app: it makes the bridge, and the bridge makes one instance of every plugin class.
class BridgeViewController : public UIViewController {
 public:
  BridgeViewController() = default;
  // nullptr until the view has loaded.
  std::shared_ptr<Bridge> bridge() const { return bridge_; }
  void viewDidLoad() override;

 private:
  std::shared_ptr<Bridge> bridge_;
};

// Where the scene delegates hand their scenes' connections, opened URLs and user activities.
class SceneDelegateForwarder : public NSObject {
 public:
  static std::shared_ptr<SceneDelegateForwarder> shared();

  void sceneWillConnectToSessionOptions(const std::shared_ptr<UIScene>& scene,
                                        const std::shared_ptr<UISceneSession>& session,
                                        const std::shared_ptr<UISceneConnectionOptions>& options);
  void sceneOpenURLContexts(const std::shared_ptr<UIScene>& scene, const UIOpenURLContextSet& contexts);
  void sceneContinueUserActivity(const std::shared_ptr<UIScene>& scene,
                                 const std::shared_ptr<NSUserActivity>& userActivity);
};
