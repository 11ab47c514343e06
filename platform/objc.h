// The object model the platform headers share: a root object, classes as values, and the class
// table through which the platform finds a class by its plain name.
//
// - Objects are reference-counted: every platform and system object derives from `NSObject` and is
//   made with std::make_shared; a weak reference is a std::weak_ptr.
// - A `Class` is a pointer to the class's one entry in the table; two reads of it compare equal.
// - `PLATFORM_CLASS(Name, methods...)`, one line beside a class's definition, enters the class at
//   static initialisation under its plain name, with the methods that take one object argument
//   that it publishes by name. Nothing else registers a class.
// - A framework that knows more of some classes (the runtime, of its plugins) adds it to their
//   entries through a specialisation of `objc::ClassExtras`, under a type of its own.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

class NSObject : public std::enable_shared_from_this<NSObject> {
 public:
  NSObject() = default;
  NSObject(const NSObject&) = delete;
  NSObject& operator=(const NSObject&) = delete;
  virtual ~NSObject() = default;
};

// A method published by name: it takes one object argument and returns nothing.
using PublishedMethod = std::function<void(NSObject& self, const std::shared_ptr<NSObject>& argument)>;

struct ClassEntry {
  std::string name;
  std::type_index type;
  std::function<std::shared_ptr<NSObject>()> make;  // the plain initialiser; empty when there is none
  std::map<std::string, PublishedMethod, std::less<>> methods;
  // What other frameworks know of the class, each under a type of its own (objc::extra).
  std::map<std::type_index, std::any> extras;
};

using Class = const ClassEntry*;

namespace objc {

// Enters an entry into the table; a second entry under a taken name is a programming error and
// stops the program.
Class registerClass(ClassEntry entry);

// The entry made for the type, or nullptr when the type carries no PLATFORM_CLASS line.
Class classForType(std::type_index type);

// The entry under that plain name, or nullptr.
Class classNamed(std::string_view name);

// Every entry, in name order.
std::vector<Class> allClasses();

template <class T>
Class classOf() {
  return classForType(std::type_index(typeid(T)));
}

// The class of an object as it was made: its most derived type's entry, or nullptr.
inline Class classOfObject(const NSObject& object) { return classForType(std::type_index(typeid(object))); }

template <class T, class Arg>
PublishedMethod publish(void (T::*method)(std::shared_ptr<Arg>)) {
  return [method](NSObject& self, const std::shared_ptr<NSObject>& argument) {
    (dynamic_cast<T&>(self).*method)(std::dynamic_pointer_cast<Arg>(argument));
  };
}

template <class T, class Arg>
PublishedMethod publish(void (T::*method)(const std::shared_ptr<Arg>&)) {
  return [method](NSObject& self, const std::shared_ptr<NSObject>& argument) {
    (dynamic_cast<T&>(self).*method)(std::dynamic_pointer_cast<Arg>(argument));
  };
}

// Adds to the entry of class T what a framework knows of it; specialised by the framework's own
// header for the classes it concerns, so it is seen wherever PLATFORM_CLASS names one of them.
template <class T, class = void>
struct ClassExtras {
  static void add(ClassEntry& /*entry*/) {}
};

// What the framework that owns `Extra` entered for the class, or nullptr.
template <class Extra>
const Extra* extra(Class cls) {
  if (cls == nullptr) return nullptr;
  auto found = cls->extras.find(std::type_index(typeid(Extra)));
  return found == cls->extras.end() ? nullptr : std::any_cast<Extra>(&found->second);
}

template <class T>
ClassEntry entryFor(std::string name) {
  ClassEntry entry{std::move(name), std::type_index(typeid(T)), {}, {}, {}};
  if constexpr (std::is_default_constructible_v<T>) {
    entry.make = [] { return std::static_pointer_cast<NSObject>(std::make_shared<T>()); };
  }
  ClassExtras<T>::add(entry);
  return entry;
}

}  // namespace objc

#define PLATFORM_CLASS_METHOD_(T, m) entry.methods.emplace(#m, ::objc::publish(&T::m));
#define PLATFORM_CLASS_EACH0_(T)
#define PLATFORM_CLASS_EACH1_(T, a) PLATFORM_CLASS_METHOD_(T, a)
#define PLATFORM_CLASS_EACH2_(T, a, b) PLATFORM_CLASS_METHOD_(T, a) PLATFORM_CLASS_METHOD_(T, b)
#define PLATFORM_CLASS_EACH3_(T, a, b, c) PLATFORM_CLASS_EACH2_(T, a, b) PLATFORM_CLASS_METHOD_(T, c)
#define PLATFORM_CLASS_PICK_(_0, _1, _2, _3, name, ...) name
#define PLATFORM_CLASS_EACH_(T, ...)                                                          \
  PLATFORM_CLASS_PICK_(_0 __VA_OPT__(, ) __VA_ARGS__, PLATFORM_CLASS_EACH3_, PLATFORM_CLASS_EACH2_, \
                       PLATFORM_CLASS_EACH1_, PLATFORM_CLASS_EACH0_)(T __VA_OPT__(, ) __VA_ARGS__)

// Enters class T under its plain name, publishing up to three of its one-argument methods:
//   PLATFORM_CLASS(SceneDelegate)
//   PLATFORM_CLASS(KalenderTerminPlugin, terminAnlegen)
#define PLATFORM_CLASS(T, ...)                                             \
  [[maybe_unused]] static const Class platformClassEntry_##T = [] {        \
    auto entry = ::objc::entryFor<T>(#T);                                  \
    PLATFORM_CLASS_EACH_(T __VA_OPT__(, ) __VA_ARGS__)                     \
    return ::objc::registerClass(std::move(entry));                        \
  }()
