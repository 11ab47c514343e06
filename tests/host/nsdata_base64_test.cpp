// NSData's base64 text as the clipboard plugin takes it, checked against OpenSSL's encoder: the
// text must be exactly as long as the bytes need, whatever buffer the string was given.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include "platform/foundation.h"

namespace {

std::vector<unsigned char> bytesOfLength(std::size_t length) {
  std::vector<unsigned char> bytes(length);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>((i * 131 + length * 7 + 5) & 0xff);
  return bytes;
}

std::shared_ptr<NSData> dataOf(const std::vector<unsigned char>& bytes) {
  auto buffer = std::make_unique<std::byte[]>(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.get(), bytes.data(), bytes.size());
  return std::make_shared<NSData>(std::move(buffer), bytes.size());
}

std::string openSslBase64(const std::vector<unsigned char>& bytes) {
  std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes.data(),
                                      static_cast<int>(bytes.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

void expectMatchesOpenSsl(std::size_t length) {
  const auto bytes = bytesOfLength(length);
  const auto text = dataOf(bytes)->base64EncodedStringWithOptions(0);
  ASSERT_TRUE(text.has_value()) << "length " << length;
  const std::string expected = openSslBase64(bytes);
  // Size first: a text padded with whatever the buffer held would otherwise show as a long diff.
  ASSERT_EQ(text->size(), expected.size()) << "length " << length;
  ASSERT_EQ(*text, expected) << "length " << length;
}

TEST(NSDataBase64, EveryShortLengthGivesExactlyTheReferenceText) {
  // Covers the string's small buffer, the step out of it, and every tail of the encoder.
  for (std::size_t length = 0; length <= 300; ++length) expectMatchesOpenSsl(length);
}

TEST(NSDataBase64, LengthsAroundLargeBuffersGiveExactlyTheReferenceText) {
  for (const std::size_t around : {std::size_t{64} << 10, std::size_t{1} << 20}) {
    for (std::size_t length = around - 4; length <= around + 4; ++length) expectMatchesOpenSsl(length);
  }
}

}  // namespace
