// UniformTypeIdentifiers as the system uses it: the type of PDF documents.
//
// - A type is immutable and may be read from any thread; pdf() gives the same type every time.
#pragma once

#include <memory>
#include <string>

#include "platform/objc.h"

class UTType : public NSObject {
 public:
  explicit UTType(std::string identifier) : identifier_(std::move(identifier)) {}
  static std::shared_ptr<UTType> pdf();
  // The type identifier, "com.adobe.pdf" for pdf().
  const std::string& identifier() const { return identifier_; }

 private:
  std::string identifier_;
};
