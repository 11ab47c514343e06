// Differential check of the host's base64 against OpenSSL's: the encoders with and without
// vector instructions, and NSData's text, the one the clipboard plugin hands the web app.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <openssl/evp.h>

#include "platform/foundation.h"
#include "platform/host/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // EVP_EncodeBlock takes an int length.
  if (size > (1u << 24)) return 0;
  const std::size_t length = *host::base64EncodedLength(size);
  auto theirs = std::make_unique<unsigned char[]>(length + 1);
  const int written = EVP_EncodeBlock(theirs.get(), data, static_cast<int>(size));
  if (written < 0 || static_cast<std::size_t>(written) != length) std::abort();

  // Exactly sized, so AddressSanitizer catches a write one past the end.
  auto ours = std::make_unique<char[]>(length == 0 ? 1 : length);
  host::encodeBase64(reinterpret_cast<const std::byte*>(data), size, ours.get());
  auto scalar = std::make_unique<char[]>(length == 0 ? 1 : length);
  host::encodeBase64WithoutVectors(reinterpret_cast<const std::byte*>(data), size, scalar.get());
  if (std::memcmp(ours.get(), theirs.get(), length) != 0 || std::memcmp(scalar.get(), theirs.get(), length) != 0) {
    std::abort();
  }

  auto bytes = std::make_unique<std::byte[]>(size);
  if (size > 0) std::memcpy(bytes.get(), data, size);
  const NSData document(std::move(bytes), size);
  const std::optional<std::string> text = document.base64EncodedStringWithOptions(0);
  if (!text || text->size() != length || std::memcmp(text->data(), theirs.get(), length) != 0) std::abort();
  return 0;
}
