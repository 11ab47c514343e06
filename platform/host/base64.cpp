#include "base64.h"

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

}  // namespace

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
