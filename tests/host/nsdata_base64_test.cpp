// NSData's base64 text as the clipboard plugin takes it, checked against the reference encoder:
// the text must be exactly as long as the bytes need, whatever buffer the string was given.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/foundation.h"
#include "support/base64_reference.h"

namespace {

std::string bytesOfLength(std::size_t length) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((i * 131 + length * 7 + 5) & 0xff);
  return bytes;
}

std::shared_ptr<NSData> dataOf(const std::string& bytes) {
  auto buffer = std::make_unique<std::byte[]>(bytes.size());
  if (!bytes.empty()) std::memcpy(buffer.get(), bytes.data(), bytes.size());
  return std::make_shared<NSData>(std::move(buffer), bytes.size());
}

void expectMatchesReference(std::size_t length) {
  const auto bytes = bytesOfLength(length);
  const auto text = dataOf(bytes)->base64EncodedStringWithOptions(0);
  ASSERT_TRUE(text.has_value()) << "length " << length;
  const std::string expected = testsupport::base64Reference(bytes);
  // Size first: a text padded with whatever the buffer held would otherwise show as a long diff.
  ASSERT_EQ(text->size(), expected.size()) << "length " << length;
  ASSERT_EQ(*text, expected) << "length " << length;
}

TEST(NSDataBase64, EveryShortLengthGivesExactlyTheReferenceText) {
  // Covers the string's small buffer, the step out of it, and every tail of the encoder.
  for (std::size_t length = 0; length <= 300; ++length) expectMatchesReference(length);
}

TEST(NSDataBase64, LengthsAroundLargeBuffersGiveExactlyTheReferenceText) {
  for (const std::size_t around : {std::size_t{64} << 10, std::size_t{1} << 20}) {
    for (std::size_t length = around - 4; length <= around + 4; ++length) expectMatchesReference(length);
  }
}

}  // namespace
