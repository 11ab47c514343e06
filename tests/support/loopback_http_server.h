#pragma once

// A small HTTP/1.1 server on 127.0.0.1 that a test starts and stops itself.
//
// - Listens on an ephemeral port from construction; serves each request on
//   its own accept thread, one connection at a time, and closes it after the
//   response.
// - Requests for a path without a route get a 404.
// - A client that sends nothing is dropped after a few seconds, and the
//   destructor stops the thread within a fraction of a second.
// - A response that claims more than its body stays open after the body, as
//   if the rest were on its way, until the client leaves or a few seconds
//   pass; clientsThatLeftEarly tells which happened.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

struct HttpResponse {
  int status = 200;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  // Without Content-Length the body ends when the connection closes.
  bool announceLength = true;
  // A Content-Length other than the body's.
  std::optional<std::uint64_t> claimedLength = std::nullopt;
};

class LoopbackHttpServer {
 public:
  LoopbackHttpServer();
  ~LoopbackHttpServer();
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  void route(const std::string& path, HttpResponse response);
  std::string url(const std::string& path) const;
  std::uint16_t port() const { return port_; }
  int requestCount(const std::string& path) const;
  // How many clients of `path` closed the connection while a claimed body was still unsent.
  // Waits until every request for `path` made so far has been answered.
  int clientsThatLeftEarly(const std::string& path) const;

  // A port on 127.0.0.1 that nobody listens on (bound once, then released).
  static std::uint16_t unusedPort();

 private:
  void serve();
  void answer(int client);
  bool leavesEarly(int client) const;

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, HttpResponse> routes_;
  std::map<std::string, int> requests_;
  std::map<std::string, int> answered_;
  std::map<std::string, int> leftEarly_;
  mutable std::condition_variable answeredChanged_;
  std::thread thread_;
};

}  // namespace testsupport
