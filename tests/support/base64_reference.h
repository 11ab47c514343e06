// Base64 the way RFC 4648 describes it, six bits at a time: slow and obvious, so a test can hold
// the host's fast encoder, and what a plugin answers, against something easy to check by eye.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The standard alphabet, padded with '='.
std::string base64Reference(std::string_view bytes);

}  // namespace testsupport
