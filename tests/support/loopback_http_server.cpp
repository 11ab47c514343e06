/*
 * Serves canned HTTP responses on the loopback address, so that a test can read over a real
 * socket. One thread accepts and answers a connection at a time until the destructor sets a flag
 * and joins it. Routes and counters are shared with the test's thread under one mutex, and a
 * condition variable tells a waiting test that a request has been dealt with.
 */
#include "loopback_http_server.h"

#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace testsupport {
namespace {

// Bounds how long an idle serve loop takes to notice that it should stop.
constexpr int kPollMillis = 50;
// Limits each wait for request bytes, and also the wait for a client to leave.
constexpr int kClientTimeoutSeconds = 5;

std::uint16_t boundPort(int fd) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("getsockname failed");
  }
  return ntohs(address.sin_port);
}

// The caller owns the returned descriptor. It is bound but not yet listening.
int bindLoopback() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket failed");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which boundPort reads back.
  address.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    throw std::runtime_error("bind failed");
  }
  return fd;
}

const char* reason(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
  }
}

bool sendAll(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed connection
    // into an error instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
  listener_ = bindLoopback();
  if (::listen(listener_, 16) != 0) {
    ::close(listener_);
    throw std::runtime_error("listen failed");
  }
  port_ = boundPort(listener_);
  // Started last, because serve() uses the listening socket at once.
  thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
  stopping_ = true;
  // Joined before the listener is closed, or the thread could poll a descriptor that is closed or
  // already reused.
  thread_.join();
  ::close(listener_);
}

void LoopbackHttpServer::route(const std::string& path, HttpResponse response) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::move(response);
}

std::string LoopbackHttpServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackHttpServer::clientsThatLeftEarly(const std::string& path) const {
  std::unique_lock lock(mutex_);
  const auto count = [](const std::map<std::string, int>& counts, const std::string& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
  };
  // A client can have its result while the server is still watching whether it leaves. With 1
  // request and 0 answers this waits; a path never requested gives 0 >= 0 and returns at once.
  answeredChanged_.wait(lock, [&] { return count(answered_, path) >= count(requests_, path); });
  return count(leftEarly_, path);
}

int LoopbackHttpServer::requestCount(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto found = requests_.find(path);
  return found == requests_.end() ? 0 : found->second;
}

std::uint16_t LoopbackHttpServer::unusedPort() {
  const int fd = bindLoopback();
  const std::uint16_t port = boundPort(fd);
  ::close(fd);
  return port;
}

void LoopbackHttpServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    // A timeout and an error both lead back to the check of the stop flag.
    if (::poll(&waiting, 1, kPollMillis) <= 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    answer(client);
    ::close(client);
  }
}

void LoopbackHttpServer::answer(int client) {
  timeval timeout{kClientTimeoutSeconds, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  std::string request;
  char chunk[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 64 * 1024) {
    const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    request.append(chunk, static_cast<std::size_t>(n));
  }
  // "GET /path HTTP/1.1"
  const auto firstSpace = request.find(' ');
  // If there was no first space, npos + 1 wraps to 0 and this merely searches again; the next line
  // rejects that case.
  const auto secondSpace = request.find(' ', firstSpace + 1);
  if (firstSpace == std::string::npos || secondSpace == std::string::npos) return;
  // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so two characters from 4 give "/a".
  const std::string path = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);

  HttpResponse response{404, "not found", {}};
  {
    // The response is copied and the lock released before sending, so a slow client does not block
    // route() or the counters.
    std::lock_guard lock(mutex_);
    ++requests_[path];
    const auto found = routes_.find(path);
    if (found != routes_.end()) response = found->second;
  }
  std::string head = "HTTP/1.1 " + std::to_string(response.status) + " " + reason(response.status) + "\r\n";
  if (response.announceLength) {
    // A claimed length overrides the real one: 9 GiB is announced as 9663676416 even with a body
    // of 1000 bytes.
    head += "Content-Length: " + std::to_string(response.claimedLength.value_or(response.body.size())) + "\r\n";
  }
  head += "Connection: close\r\n";
  for (const auto& [name, value] : response.headers) head += name + ": " + value + "\r\n";
  head += "\r\n";
  const bool sent = sendAll(client, head) && sendAll(client, response.body);
  const bool holdsBack = response.claimedLength && *response.claimedLength > response.body.size();
  // Only a response that claims more than it sends waits here, so ordinary ones are not delayed.
  const bool left = sent && holdsBack && leavesEarly(client);
  std::lock_guard lock(mutex_);
  // Both counters change under one lock, so a woken waiter cannot see the answer without its early
  // leave.
  ++answered_[path];
  if (left) ++leftEarly_[path];
  answeredChanged_.notify_all();
}

// The client sends nothing after its request, so the socket turns readable only when it closes.
bool LoopbackHttpServer::leavesEarly(int client) const {
  pollfd waiting{client, POLLIN, 0};
  if (::poll(&waiting, 1, kClientTimeoutSeconds * 1000) <= 0) return false;
  char byte = 0;
  // 0 is an orderly close and a negative result a reset; both count as leaving.
  return ::recv(client, &byte, 1, 0) <= 0;
}

}  // namespace testsupport
