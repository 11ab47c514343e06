#pragma once

// Base64 text of a byte buffer: RFC 4648's standard alphabet, padded with "="
// to whole groups of four, no line breaks.
//
// - base64EncodedLength(n) is exactly the number of characters encodeBase64
//   writes for n bytes, or absent when that number does not fit in a size_t.
// - decodeBase64 takes only canonical text: whole groups of four, "=" only as the last one or two
//   characters, no line breaks or blanks; anything else is absent.
// - encodeBase64 writes into memory the caller provides and reads nothing of
//   it first, so a fresh, uninitialised allocation is the right target.

#include <cstddef>
#include <optional>
#include <string_view>

#include "platform/host/byte_buffer.h"

namespace host {

std::optional<std::size_t> base64EncodedLength(std::size_t byteCount) noexcept;

// `out` must have room for base64EncodedLength(byteCount) characters; no
// terminating NUL is written.
void encodeBase64(const std::byte* in, std::size_t byteCount, char* out) noexcept;

// The same text without the vector instructions that encodeBase64 uses where the processor has
// them; what encodeBase64 falls back to, kept reachable so both can be checked.
void encodeBase64WithoutVectors(const std::byte* in, std::size_t byteCount, char* out) noexcept;

// The bytes that `text` encodes; absent for text that is not canonical base64, or whose bytes
// cannot be allocated.
std::optional<ByteBuffer> decodeBase64(std::string_view text);

}  // namespace host
