/*
 * URLs and file data on top of the host's URL helpers. A URL is parsed once at construction, and
 * its path queries work on the stored path, while access and reads go by the absolute text. Reads
 * report failure through a null result and an optional error object.
 */
#include "platform/foundation.h"

#include "platform/host/url_access.h"
#include "platform/host/url_parts.h"
#include "platform/host/url_reading.h"

std::string NSStringFromClass(Class cls) { return cls == nullptr ? std::string() : cls->name; }

NSURL::NSURL(std::string absoluteString) : absoluteString_(std::move(absoluteString)) {
  // Parses the member, since the parameter has been moved from. Text that does not parse is still
  // kept, with scheme and path left unset.
  if (auto parts = host::parseUrl(absoluteString_)) {
    scheme_ = std::move(parts->scheme);
    path_ = std::move(parts->path);
  }
}

std::shared_ptr<NSURL> NSURL::URLWithString(const std::string& text) {
  if (text.empty() || !host::parseUrl(text)) {
    return nullptr;
  }
  return std::make_shared<NSURL>(text);
}

std::string NSURL::lastPathComponent() const { return host::lastPathComponent(path_); }

std::string NSURL::pathExtension() const { return host::pathExtension(path_); }

bool NSURL::startAccessingSecurityScopedResource() const { return host::urlAccess().start(absoluteString_); }

void NSURL::stopAccessingSecurityScopedResource() const { host::urlAccess().stop(absoluteString_); }

std::shared_ptr<NSData> NSData::dataWithContentsOfURLOptionsError(const std::shared_ptr<NSURL>& url,
                                                                  NSDataReadingOptions /*options*/,
                                                                  std::shared_ptr<NSError>* error) {
  if (!url) {
    if (error != nullptr) {
      *error = std::make_shared<NSError>("no URL");
    }
    return nullptr;
  }
  auto result = host::readUrlContents(url->absoluteString());
  // Failed reads are recorded too, and this must come before the bytes are moved out below.
  host::urlAccess().read(url->absoluteString(), result.contents.has_value());
  if (!result.contents) {
    if (error != nullptr) {
      *error = std::make_shared<NSError>(std::move(result.error));
    }
    return nullptr;
  }
  return std::make_shared<NSData>(std::move(result.contents->bytes), result.contents->size);
}
