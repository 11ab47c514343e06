/*
 * Reads the whole content behind a file, http or https URL into one memory buffer. readUrlContents
 * picks the reader by scheme; both readers check the size against the memory budget before
 * allocating and return either a buffer or a message. A download arrives in chunks through onBody,
 * which appends to a Download whose buffer may be larger than its content until the end.
 * Everything blocks the calling thread until the read is done or has failed.
 */
#include "platform/host/url_reading.h"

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
// Bounds the whole transfer, connecting and redirects included, so a slow but steady download is
// also cut off here.
constexpr long kTransferTimeoutSeconds = 120;
constexpr long kMaxRedirects = 10;

UrlReadResult failure(std::string message) { return UrlReadResult{std::nullopt, std::move(message)}; }

// The code comes in as an argument, so errno is read before building the string can change it.
std::string errnoText(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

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

  // On failure the old buffer and its bytes stay as they were, which lets append try again with a
  // smaller size. While growing, old and new buffer exist side by side.
  bool reserve(std::size_t wanted) {
    if (buffer && buffer->size >= wanted) return true;
    if (!documentFitsInMemory(wanted)) return false;
    auto grown = ByteBuffer::allocate(wanted);
    if (!grown) return false;
    if (used > 0) std::memcpy(grown->bytes.get(), buffer->bytes.get(), used);
    buffer = std::move(grown);
    return true;
  }

  bool append(const char* data, std::size_t length) {
    // Keeps the sum below from wrapping round to a small number, which would let the copy run past
    // the buffer.
    if (length > std::numeric_limits<std::size_t>::max() - used) return false;
    const std::size_t needed = used + length;
    if (!buffer) {
      // Stays negative when the server announced no length. An announced length smaller than the
      // first chunk is ignored, and growth takes over.
      curl_off_t announced = -1;
      if (curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK && announced > 0 &&
          static_cast<std::uint64_t>(announced) <= std::numeric_limits<std::size_t>::max() &&
          static_cast<std::size_t>(announced) >= needed) {
        // One buffer of the announced size; a server that sends more makes it grow.
        if (!reserve(static_cast<std::size_t>(announced))) return false;
      }
    }
    if (!buffer || buffer->size < needed) {
      // Doubling keeps copying rare: with no announced length, a first need of 200 KiB goes from
      // 64 to 128 to 256 KiB. If 256 KiB is refused, exactly 200 KiB is tried before giving up.
      std::size_t next = buffer ? buffer->size : std::size_t{64 * 1024};
      while (next < needed) next = next > std::numeric_limits<std::size_t>::max() / 2 ? needed : next * 2;
      if (!reserve(next) && !reserve(needed)) return false;
    }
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
  // Redirects are held to the same schemes, so a server cannot send the reader on to a file URL.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);  // the call thread is not ours to signal
  // Makes a status of 400 or above an error; otherwise the server's error page would be returned
  // as the document.
  curl_easy_setopt(e, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, errorText);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &download);

  const CURLcode rc = curl_easy_perform(e);
  if (download.refused) return failure("the document is too large to be held in memory");
  // The error buffer has the more detailed text but can be left empty, and then the general text
  // for the code is used.
  if (rc != CURLE_OK) return failure(errorText[0] != '\0' ? errorText : curl_easy_strerror(rc));
  // An empty body never allocates a buffer, yet it is a successful read of zero bytes and not a
  // failure.
  if (!download.buffer) {
    auto empty = ByteBuffer::allocate(0);
    if (!empty) return failure("out of memory");
    return UrlReadResult{std::move(empty), {}};
  }
  // Cuts the size from capacity to content: 200 KiB received into a 256 KiB buffer is reported as
  // 200 KiB.
  download.buffer->size = download.used;
  return UrlReadResult{std::move(download.buffer), {}};
}

}  // namespace

UrlReadResult readFileContents(const std::string& path) {
  // c_str() would end at the NUL, and a different, shorter path would be opened.
  if (path.find('\0') != std::string::npos) return failure("the path holds a NUL byte");
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below anyway.
  FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return failure(errnoText("open", errno));
  struct stat info {};
  // Asks the open descriptor and not the path, so the file checked is the file read even if the
  // path is replaced meanwhile.
  if (::fstat(file.fd, &info) != 0) return failure(errnoText("fstat", errno));
  if (!S_ISREG(info.st_mode)) return failure("not a regular file");
  const auto size = static_cast<std::size_t>(info.st_size);
  if (!documentFitsInMemory(size)) return failure("the document is too large to be held in memory");
  auto buffer = ByteBuffer::allocate(size);
  if (!buffer) return failure("out of memory");

  std::size_t done = 0;
  // One read may give fewer bytes than asked for, so it repeats until the size from fstat is
  // reached. Bytes added to the file after that are not read.
  while (done < size) {
    const ssize_t got = ::read(file.fd, buffer->bytes.get() + done, size - done);
    if (got < 0) {
      // A signal interrupted the read before any data came; that is no error, so it tries again.
      if (errno == EINTR) continue;
      return failure(errnoText("read", errno));
    }
    if (got == 0) break;  // the file shrank since fstat: keep what is there
    done += static_cast<std::size_t>(got);
  }
  buffer->size = done;
  return UrlReadResult{std::move(buffer), {}};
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
