// Foundation as the system uses it: class names as strings, URLs and user activities.
//
// - NSStringFromClass gives the plain name under which the class table holds a class.
// - URLs and user activities are immutable once made and may be read from any thread.
// - NSData holds its bytes in one buffer that it owns; it is immutable, handed around by
//   shared_ptr and never copied by the platform.
// - Security-scoped access is granted or refused per URL as the platform decides; each start that
//   was granted is to be balanced by one stop.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/objc.h"

// The class's plain name; the empty text for no class.
std::string NSStringFromClass(Class cls);

class NSURL : public NSObject {
 public:
  // A text that is no URL makes a URL with an empty scheme and path.
  explicit NSURL(std::string absoluteString);
  // nullptr for a text that is no absolute URL.
  static std::shared_ptr<NSURL> URLWithString(const std::string& text);
  const std::string& absoluteString() const { return absoluteString_; }

  // Lower-case; empty for a text that is no URL.
  const std::string& scheme() const { return scheme_; }
  // Percent-decoded.
  const std::string& path() const { return path_; }
  // Of the path, a trailing "/" ignored: "file:///tmp/Mein%20Beleg.pdf" gives "Mein Beleg.pdf" and
  // "pdf"; a name without a dot, or with only a leading one, has the empty extension.
  std::string lastPathComponent() const;
  std::string pathExtension() const;

  // Whether access to the resource was granted; the read may be tried either way.
  bool startAccessingSecurityScopedResource() const;
  void stopAccessingSecurityScopedResource() const;

 private:
  std::string absoluteString_;
  std::string scheme_;
  std::string path_;
};

class NSError : public NSObject {
 public:
  explicit NSError(std::string localizedDescription) : localizedDescription_(std::move(localizedDescription)) {}
  const std::string& localizedDescription() const { return localizedDescription_; }

 private:
  std::string localizedDescription_;
};

using NSDataReadingOptions = unsigned long;
using NSDataBase64EncodingOptions = unsigned long;

class NSData : public NSObject {
 public:
  NSData() = default;
  // Takes the buffer over; `bytes` may be null when `length` is 0.
  NSData(std::unique_ptr<std::byte[]> bytes, std::size_t length) : bytes_(std::move(bytes)), length_(length) {}

  // The whole contents the URL names, read synchronously on the calling thread; nullptr on
  // failure, with *error set when error is given. Any scheme may be asked for; the platform
  // decides which it reads.
  static std::shared_ptr<NSData> dataWithContentsOfURLOptionsError(const std::shared_ptr<NSURL>& url,
                                                                   NSDataReadingOptions options,
                                                                   std::shared_ptr<NSError>* error);

  const std::byte* bytes() const { return bytes_.get(); }
  std::size_t length() const { return length_; }

  // RFC 4648 base64, standard alphabet, padded, no line breaks with options 0. Absent when the
  // text cannot be held in memory beside the bytes; Foundation would stop the program there, the
  // system treats it as a read that failed.
  std::optional<std::string> base64EncodedStringWithOptions(NSDataBase64EncodingOptions options) const;

 private:
  std::unique_ptr<std::byte[]> bytes_;
  std::size_t length_ = 0;
};

class NSUserActivity : public NSObject {
 public:
  explicit NSUserActivity(std::string activityType) : activityType_(std::move(activityType)) {}
  const std::string& activityType() const { return activityType_; }

 private:
  std::string activityType_;
};
