#pragma once

// Reads the whole resource a URL names, the stand-in for Foundation's
// dataWithContentsOfURL.
//
// - `file` URLs (empty host or "localhost") name regular files, read to
//   their end: the size the file system reports is only the first guess for
//   the buffer (files under /proc report 0), and a file that grows or shrinks
//   while read gives the bytes read. The bytes land in one buffer.
// - `http` and `https` go through libcurl with bounded connect and transfer
//   times; redirects are followed to `http` and `https` only, and an HTTP
//   status of 400 or more is a failure. A content coding that libcurl knows
//   (gzip, deflate, ...) is undone, so the bytes are the document's.
// - The memory budget is asked before every allocation, the one for an
//   announced Content-Length included, so an oversized document is refused
//   without being allocated and its transfer is ended.
// - Any other scheme, a directory, a missing file, a refused connection, or a
//   document that could not be held in memory together with its base64 text
//   is a failure with a message; nothing throws.
// - Blocks the calling thread until the read ends.

#include <optional>
#include <string>
#include <string_view>

#include "platform/host/byte_buffer.h"

namespace host {

struct UrlReadResult {
  std::optional<ByteBuffer> contents;
  std::string error;  // set when `contents` is absent
};

UrlReadResult readUrlContents(std::string_view url);

// Exposed so a test can read a file without going through a URL.
UrlReadResult readFileContents(const std::string& path);

}  // namespace host
