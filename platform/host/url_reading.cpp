#include "platform/host/url_reading.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/memory_budget.h"
#include "platform/host/url_parts.h"

namespace host {
namespace {

constexpr long kConnectTimeoutSeconds = 15;
constexpr long kTransferTimeoutSeconds = 120;
constexpr long kMaxRedirects = 10;
constexpr std::size_t kProbeBytes = 4096;
constexpr std::size_t kFirstGrowth = 64 * 1024;

UrlReadResult failure(std::string message) { return UrlReadResult{std::nullopt, std::move(message)}; }

constexpr const char* kTooLarge = "the document is too large to be held in memory";

UrlReadResult tooLarge() { return failure(kTooLarge); }

// The code comes in as an argument, so errno is read before building the string can change it.
std::string errnoText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

ssize_t readRetrying(int fd, void* into, std::size_t length) {
  for (;;) {
    const ssize_t got = ::read(fd, into, length);
    if (got >= 0 || errno != EINTR) return got;
  }
}

// A buffer, or the failure that kept it from being had.
struct Allocation {
  std::optional<ByteBuffer> block;
  std::string error;
  explicit operator bool() const { return block.has_value(); }
};

Allocation allocateWithinBudget(std::size_t size) {
  if (!documentFitsInMemory(size)) return {std::nullopt, kTooLarge};
  auto bytes = ByteBuffer::allocate(size);
  if (!bytes) return {std::nullopt, "out of memory"};
  return {std::move(bytes), {}};
}

// Doubles, so that a file read to an end its size did not tell costs a few copies, not one per
// read; near the budget only what is needed is asked for.
Allocation grownBuffer(std::size_t current, std::size_t needed) {
  std::size_t next = std::max(current, kFirstGrowth);
  while (next < needed) next = next > std::numeric_limits<std::size_t>::max() / 2 ? needed : next * 2;
  auto grown = allocateWithinBudget(next);
  if (grown || next == needed) return grown;
  return allocateWithinBudget(needed);
}

// Closes the descriptor on every return path. It must not be copied, or the same descriptor would
// be closed twice.
struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

// Collects a download in one buffer, sized from Content-Length when the
// server sends one, grown geometrically when it does not.
struct Download {
  CURL* easy = nullptr;
  // While the download runs, the buffer's size is its capacity and used counts the bytes received;
  // readHttp brings the two together at the end.
  std::optional<ByteBuffer> buffer;
  std::size_t used = 0;
  bool refused = false;  // too large, or out of memory

  bool adopt(Allocation grown) {
    if (!grown) return false;
    if (used > 0) std::memcpy(grown.block->bytes.get(), buffer->bytes.get(), used);
    buffer = std::move(grown.block);
    return true;
  }

  bool append(const char* data, std::size_t length) {
    if (length > std::numeric_limits<std::size_t>::max() - used) return false;
    const std::size_t needed = used + length;
    if (!buffer) {
      // With a content coding undone, the announced length is the coded one: a first guess
      // that the buffer grows past, as it does for a server that sends more than it announced.
      curl_off_t announced = -1;
      if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0 &&
          static_cast<std::uint64_t>(announced) <= std::numeric_limits<std::size_t>::max() &&
          static_cast<std::size_t>(announced) >= needed) {
        if (!adopt(allocateWithinBudget(static_cast<std::size_t>(announced)))) return false;
      }
    }
    if ((!buffer || buffer->size < needed) && !adopt(grownBuffer(buffer ? buffer->size : 0, needed))) return false;
    std::memcpy(buffer->bytes.get() + used, data, length);
    used = needed;
    return true;
  }
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* download = static_cast<Download*>(user);
  const std::size_t length = size * count;
  if (!download->append(data, length)) {
    // The flag lets readHttp tell a lack of room from other transfer errors, which is why it is
    // looked at before the result code.
    download->refused = true;
    return 0;  // makes libcurl end the transfer with CURLE_WRITE_ERROR
  }
  return length;
}

struct EasyDeleter {
  void operator()(CURL* easy) const noexcept { curl_easy_cleanup(easy); }
};

UrlReadResult readHttp(const std::string& url) {
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return failure("libcurl could not be set up");
  Download download;
  download.easy = easy.get();
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* e = easy.get();
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // the call thread is not ours to signal
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  // Foundation hands over the document, not its transfer encoding: libcurl offers and undoes
  // every content coding it was built with.
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &download);

  const CURLcode rc = curl_easy_perform(e);
  if (download.refused) return tooLarge();
  if (rc != CURLE_OK) return failure(errorText[0] != '\0' ? errorText : curl_easy_strerror(rc));
  if (!download.buffer) {
    auto empty = ByteBuffer::allocate(0);
    if (!empty) return failure("out of memory");
    return UrlReadResult{std::move(empty), {}};
  }
  download.buffer->size = download.used;
  return UrlReadResult{std::move(download.buffer), {}};
}

}  // namespace

UrlReadResult readFileContents(const std::string& path) {
  if (path.find('\0') != std::string::npos) return failure("the path holds a NUL byte");
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
  FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return failure(errnoText("open", errno));
  struct stat info {};
  if (::fstat(file.fd, &info) != 0) return failure(errnoText("fstat", errno));
  if (!S_ISREG(info.st_mode)) return failure("not a regular file");
  // The size is only a first guess: files under /proc and /sys report 0 and have content, and a
  // file may grow or shrink while it is read. The end is where read() gives nothing more.
  if (static_cast<std::uintmax_t>(info.st_size) > std::numeric_limits<std::size_t>::max()) return tooLarge();
  auto buffer = allocateWithinBudget(static_cast<std::size_t>(info.st_size));
  if (!buffer) return failure(std::move(buffer.error));

  std::size_t done = 0;
  for (;;) {
    if (done < buffer.block->size) {
      const ssize_t got = readRetrying(file.fd, buffer.block->bytes.get() + done, buffer.block->size - done);
      if (got < 0) return failure(errnoText("read", errno));
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
      continue;
    }
    // The buffer is full. A small read tells the end of the file from more to come, so a
    // file whose size was right costs no second buffer.
    char probe[kProbeBytes];
    const ssize_t got = readRetrying(file.fd, probe, sizeof probe);
    if (got < 0) return failure(errnoText("read", errno));
    if (got == 0) break;
    const auto length = static_cast<std::size_t>(got);
    if (length > std::numeric_limits<std::size_t>::max() - done) return tooLarge();
    auto grown = grownBuffer(buffer.block->size, done + length);
    if (!grown) return failure(std::move(grown.error));
    if (done > 0) std::memcpy(grown.block->bytes.get(), buffer.block->bytes.get(), done);
    std::memcpy(grown.block->bytes.get() + done, probe, length);
    done += length;
    buffer = std::move(grown);
  }
  buffer.block->size = done;
  return UrlReadResult{std::move(buffer.block), {}};
}

UrlReadResult readUrlContents(std::string_view url) {
  const auto parts = parseUrl(url);
  if (!parts) return failure("not a URL");
  if (parts->scheme == "file") {
    if (!parts->host.empty() && parts->host != "localhost") return failure("a file URL on another host");
    return readFileContents(parts->path);
  }
  if (parts->scheme == "http" || parts->scheme == "https") return readHttp(std::string(url));
  return failure("unsupported URL scheme: " + parts->scheme);
}

}  // namespace host
