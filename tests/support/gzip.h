#pragma once

// Bytes in the gzip format (RFC 1952), as a server sends a body with
// "Content-Encoding: gzip"; made with zlib, so a test need not trust the
// reader under test to check its own input.
//
// - Throws std::runtime_error when zlib refuses.

#include <string>
#include <string_view>

namespace testsupport {

std::string gzipped(std::string_view bytes);

}  // namespace testsupport
