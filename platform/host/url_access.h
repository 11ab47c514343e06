// The host's side of security-scoped access and URL reads: which URLs are granted access, and a
// record of every start, stop and read, in order, for tests to assert on.
//
// - Access is granted to the URLs set granted and refused to the rest, unless the default is
//   changed; the record says for each start whether it was granted.
// - The record is kept only while a test has asked for it: in the app, every read would
//   otherwise add to it for the whole session.
// - Safe from any thread: plugins start, stop and read on the call thread.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace host {

struct UrlAccessEvent {
  enum class Kind { start, stop, read };
  Kind kind;
  std::string url;  // as absoluteString gives it
  bool ok;          // start: granted; read: succeeded; stop: always true
  bool operator==(const UrlAccessEvent&) const = default;
};

class UrlAccess {
 public:
  // Forgets the record and stops keeping one, and grants nothing until told.
  void reset();
  void setKeepsRecord(bool keeps);
  void setGrantedByDefault(bool granted);
  void setGranted(const std::string& url, bool granted);

  std::vector<UrlAccessEvent> events() const;
  int count(UrlAccessEvent::Kind kind, const std::string& url) const;

  // Called by the host's NSURL and NSData.
  bool start(const std::string& url);
  void stop(const std::string& url);
  void read(const std::string& url, bool succeeded);

 private:
  mutable std::mutex mutex_;
  bool grantedByDefault_ = false;
  bool keepsRecord_ = false;
  std::set<std::string> granted_;
  std::set<std::string> refused_;
  std::vector<UrlAccessEvent> events_;
};

// The process's one record.
UrlAccess& urlAccess();

}  // namespace host
