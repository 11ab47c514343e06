#include "platform/host/base64.h"

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/base64_reference.h"

namespace {

using testsupport::base64Reference;

std::string encode(const std::string& text) {
  const auto length = host::base64EncodedLength(text.size());
  EXPECT_TRUE(length.has_value());
  // Filled with a marker so a character the encoder forgets to write shows.
  std::string out(length.value_or(0), '?');
  host::encodeBase64(reinterpret_cast<const std::byte*>(text.data()), text.size(), out.data());
  return out;
}

struct Vector {
  const char* input;
  const char* expected;
};

TEST(Base64, Rfc4648TestVectors) {
  const Vector vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& v : vectors) {
    EXPECT_EQ(encode(v.input), v.expected) << "input \"" << v.input << "\"";
    // The reference the other tests trust must hold to the RFC as well.
    EXPECT_EQ(base64Reference(v.input), v.expected) << "reference, input \"" << v.input << "\"";
  }
}

TEST(Base64, UsesTheStandardAlphabetForTheLastTwoValues) {
  EXPECT_EQ(encode("\xfb\xff\xbf"), "+/+/");
  EXPECT_EQ(encode(std::string("\0\0\0", 3)), "AAAA");
}

// The encoders take different roads for vector steps, long runs, shorter runs and the tail;
// every length across those boundaries, with every byte value, must agree with the plain
// reference, with and without the vector instructions.
TEST(Base64, EveryLengthAndByteValueMatchesTheReference) {
  std::string input;
  for (int length = 0; length <= 600; ++length) {
    ASSERT_EQ(encode(input), base64Reference(input)) << "length " << length;
    std::string scalar(host::base64EncodedLength(input.size()).value_or(0), '?');
    host::encodeBase64WithoutVectors(reinterpret_cast<const std::byte*>(input.data()), input.size(), scalar.data());
    ASSERT_EQ(scalar, base64Reference(input)) << "length " << length << " without vectors";
    input.push_back(static_cast<char>((length * 167 + 13) & 0xff));
  }
}

TEST(Base64, EncodedLengthIsFourCharactersPerStartedGroup) {
  EXPECT_EQ(host::base64EncodedLength(0), 0u);
  EXPECT_EQ(host::base64EncodedLength(1), 4u);
  EXPECT_EQ(host::base64EncodedLength(3), 4u);
  EXPECT_EQ(host::base64EncodedLength(4), 8u);
  EXPECT_EQ(host::base64EncodedLength(std::numeric_limits<std::size_t>::max()), std::nullopt);
}

}  // namespace
