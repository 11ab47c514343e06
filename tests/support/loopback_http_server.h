#pragma once

// A small HTTP/1.1 server on 127.0.0.1 that a test starts and stops itself.
//
// - Listens on an ephemeral port from construction; serves each request on
//   its own accept thread, one connection at a time, and closes it after the
//   response.
// - Requests for a path without a route get a 404.
// - A client that sends nothing is dropped after a few seconds, and the
//   destructor stops the thread within a fraction of a second.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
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

  // A port on 127.0.0.1 that nobody listens on (bound once, then released).
  static std::uint16_t unusedPort();

 private:
  void serve();
  void answer(int client);

  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, HttpResponse> routes_;
  std::map<std::string, int> requests_;
  std::thread thread_;
};

}  // namespace testsupport
