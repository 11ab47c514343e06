// Foundation as the system uses it: class names as strings, URLs and user activities.
//
// - NSStringFromClass gives the plain name under which the class table holds a class.
// - URLs and user activities are immutable once made and may be read from any thread.
#pragma once

#include <memory>
#include <string>

#include "platform/objc.h"

// The class's plain name; the empty text for no class.
std::string NSStringFromClass(Class cls);

class NSURL : public NSObject {
 public:
  explicit NSURL(std::string absoluteString) : absoluteString_(std::move(absoluteString)) {}
  // nullptr for a text that is no URL (empty).
  static std::shared_ptr<NSURL> URLWithString(const std::string& text);
  const std::string& absoluteString() const { return absoluteString_; }

 private:
  std::string absoluteString_;
};

class NSUserActivity : public NSObject {
 public:
  explicit NSUserActivity(std::string activityType) : activityType_(std::move(activityType)) {}
  const std::string& activityType() const { return activityType_; }

 private:
  std::string activityType_;
};
