#include "platform/foundation.h"

std::string NSStringFromClass(Class cls) { return cls == nullptr ? std::string() : cls->name; }

std::shared_ptr<NSURL> NSURL::URLWithString(const std::string& text) {
  if (text.empty()) {
    return nullptr;
  }
  return std::make_shared<NSURL>(text);
}
