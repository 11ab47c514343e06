#include "platform/host/base64.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

namespace host {
namespace {

constexpr char kAlphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every 12-bit value maps to its two characters, so one lookup replaces two
// and six input bytes become eight output characters in four lookups.
struct PairTable {
  std::array<std::uint16_t, 4096> pairs{};
  constexpr PairTable() {
    for (unsigned i = 0; i < 4096; ++i) {
      const auto first = static_cast<std::uint16_t>(static_cast<unsigned char>(kAlphabet[i >> 6]));
      const auto second = static_cast<std::uint16_t>(static_cast<unsigned char>(kAlphabet[i & 63]));
      // Stored so that a little-endian 16-bit store puts `first` first.
      pairs[i] = static_cast<std::uint16_t>(first | (second << 8));
    }
  }
};

constexpr PairTable kPairs;

static_assert(std::endian::native == std::endian::little,
              "the pair table is laid out for little-endian stores");

inline std::uint64_t loadBigEndian64(const std::byte* p) noexcept {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return __builtin_bswap64(v);
}

// Encodes six bytes (the top 48 bits of `v`) into eight characters.
inline void encodeSix(std::uint64_t v, char* out) noexcept {
  const std::uint64_t word =
      static_cast<std::uint64_t>(kPairs.pairs[(v >> 52) & 0xfff]) |
      (static_cast<std::uint64_t>(kPairs.pairs[(v >> 40) & 0xfff]) << 16) |
      (static_cast<std::uint64_t>(kPairs.pairs[(v >> 28) & 0xfff]) << 32) |
      (static_cast<std::uint64_t>(kPairs.pairs[(v >> 16) & 0xfff]) << 48);
  std::memcpy(out, &word, sizeof word);
}

constexpr std::array<signed char, 256> makeDecodeTable() {
  std::array<signed char, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<signed char>(i);
  return table;
}

constexpr auto kDecode = makeDecodeTable();

}  // namespace

std::optional<ByteBuffer> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  auto out = ByteBuffer::allocate(text.size() / 4 * 3 - padding);
  if (!out) return std::nullopt;
  std::byte* to = out->bytes.get();
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const std::size_t digits = last ? 4 - padding : 4;
    unsigned group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      unsigned value = 0;
      if (k < digits) {
        const int decoded = kDecode[static_cast<unsigned char>(text[i + k])];
        if (decoded < 0) return std::nullopt;
        value = static_cast<unsigned>(decoded);
      }
      group = (group << 6) | value;
    }
    // Canonical text leaves the bits under the padding zero.
    if ((digits == 3 && (group & 0xff) != 0) || (digits == 2 && (group & 0xffff) != 0)) return std::nullopt;
    const std::size_t bytes = digits - 1;
    for (std::size_t k = 0; k < bytes; ++k) *to++ = static_cast<std::byte>(group >> (16 - 8 * k));
  }
  return out;
}

std::optional<std::size_t> base64EncodedLength(std::size_t byteCount) noexcept {
  const std::size_t groups = byteCount / 3 + (byteCount % 3 != 0 ? 1 : 0);
  if (groups > std::numeric_limits<std::size_t>::max() / 4) return std::nullopt;
  return groups * 4;
}

void encodeBase64(const std::byte* in, std::size_t byteCount, char* out) noexcept {
  std::size_t left = byteCount;
  // Each step loads eight bytes but consumes six, so it needs two to spare.
  while (left >= 26) {
    encodeSix(loadBigEndian64(in), out);
    encodeSix(loadBigEndian64(in + 6), out + 8);
    encodeSix(loadBigEndian64(in + 12), out + 16);
    encodeSix(loadBigEndian64(in + 18), out + 24);
    in += 24;
    out += 32;
    left -= 24;
  }
  while (left >= 8) {
    encodeSix(loadBigEndian64(in), out);
    in += 6;
    out += 8;
    left -= 6;
  }
  while (left >= 3) {
    const unsigned v = (std::to_integer<unsigned>(in[0]) << 16) |
                       (std::to_integer<unsigned>(in[1]) << 8) | std::to_integer<unsigned>(in[2]);
    const std::uint16_t hi = kPairs.pairs[v >> 12];
    const std::uint16_t lo = kPairs.pairs[v & 0xfff];
    std::memcpy(out, &hi, 2);
    std::memcpy(out + 2, &lo, 2);
    in += 3;
    out += 4;
    left -= 3;
  }
  if (left == 2) {
    const unsigned v = (std::to_integer<unsigned>(in[0]) << 8) | std::to_integer<unsigned>(in[1]);
    out[0] = kAlphabet[v >> 10];
    out[1] = kAlphabet[(v >> 4) & 63];
    out[2] = kAlphabet[(v << 2) & 63];
    out[3] = '=';
  } else if (left == 1) {
    const unsigned v = std::to_integer<unsigned>(in[0]);
    out[0] = kAlphabet[v >> 2];
    out[1] = kAlphabet[(v << 4) & 63];
    out[2] = '=';
    out[3] = '=';
  }
}

}  // namespace host
