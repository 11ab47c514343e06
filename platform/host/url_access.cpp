/*
 * Answers whether a URL may be accessed and, when asked to, logs starts, stops and reads in call
 * order. One mutex guards the grants and the log together, so each call sees both in a consistent
 * state.
 */
#include "platform/host/url_access.h"

#include <algorithm>

namespace host {

void UrlAccess::reset() {
  std::lock_guard lock(mutex_);
  grantedByDefault_ = false;
  keepsRecord_ = false;
  granted_.clear();
  refused_.clear();
  events_.clear();
}

void UrlAccess::setKeepsRecord(bool keeps) {
  std::lock_guard lock(mutex_);
  keepsRecord_ = keeps;
}

void UrlAccess::setGrantedByDefault(bool granted) {
  std::lock_guard lock(mutex_);
  grantedByDefault_ = granted;
}

// Adding to one set and erasing from the other keeps a URL out of both at once; the last call
// wins.
void UrlAccess::setGranted(const std::string& url, bool granted) {
  std::lock_guard lock(mutex_);
  (granted ? granted_ : refused_).insert(url);
  (granted ? refused_ : granted_).erase(url);
}

std::vector<UrlAccessEvent> UrlAccess::events() const {
  std::lock_guard lock(mutex_);
  // A copy made under the lock, so later events do not change it.
  return events_;
}

int UrlAccess::count(UrlAccessEvent::Kind kind, const std::string& url) const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [&](const auto& event) { return event.kind == kind && event.url == url; }));
}

bool UrlAccess::start(const std::string& url) {
  std::lock_guard lock(mutex_);
  // An explicit grant wins over the default. With the default on, an unlisted URL is granted and a
  // refused one is not.
  const bool granted = granted_.count(url) != 0 || (grantedByDefault_ && refused_.count(url) == 0);
  if (keepsRecord_) events_.push_back({UrlAccessEvent::Kind::start, url, granted});
  return granted;
}

void UrlAccess::stop(const std::string& url) {
  std::lock_guard lock(mutex_);
  if (keepsRecord_) events_.push_back({UrlAccessEvent::Kind::stop, url, true});
}

void UrlAccess::read(const std::string& url, bool succeeded) {
  std::lock_guard lock(mutex_);
  if (keepsRecord_) events_.push_back({UrlAccessEvent::Kind::read, url, succeeded});
}

UrlAccess& urlAccess() {
  static UrlAccess access;
  return access;
}

}  // namespace host
