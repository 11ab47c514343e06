#pragma once

// Reads the whole resource a URL names, the stand-in for Foundation's
// dataWithContentsOfURL.
//
// - `file` URLs (empty host or "localhost") name regular files; the size is
//   taken up front and the bytes land in one buffer.
// - `http` and `https` go through libcurl with bounded connect and transfer
//   times; redirects are followed to `http` and `https` only, and an HTTP
//   status of 400 or more is a failure.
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
