#include "platform/host/base64.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__)
// Encodes 24 bytes a step, 12 in each 128-bit lane, into 32 characters, after Wojciech Muła's
// vector base64: shuffle each three bytes into a 32-bit word, move the four 6-bit fields apart
// with two multiplies, and turn each field into its character with one table lookup. Reads four
// bytes past each lane's twelve, so it stops 28 bytes before the end; returns the bytes it did.
__attribute__((target("avx2"))) std::size_t encodeAvx2(const std::byte* in, std::size_t byteCount,
                                                         char* out) noexcept {
  const __m256i spread = _mm256_setr_epi8(1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10,  //
                                          1, 0, 2, 1, 4, 3, 5, 4, 7, 6, 8, 7, 10, 9, 11, 10);
  const __m256i shiftTable = _mm256_setr_epi8(
      'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
      '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0,  //
      'a' - 26, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52, '0' - 52,
      '0' - 52, '+' - 62, '/' - 63, 'A', 0, 0);
  std::size_t done = 0;
  while (byteCount - done >= 28) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + done + 12));
    const __m256i bytes = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), spread);
    const __m256i upper = _mm256_mulhi_epu16(_mm256_and_si256(bytes, _mm256_set1_epi32(0x0fc0fc00)),
                                             _mm256_set1_epi32(0x04000040));
    const __m256i lower = _mm256_mullo_epi16(_mm256_and_si256(bytes, _mm256_set1_epi32(0x003f03f0)),
                                             _mm256_set1_epi32(0x01000010));
    const __m256i values = _mm256_or_si256(upper, lower);  // one 6-bit value a byte
    // 0..25 -> 13, 26..51 -> 0, 52..61 -> 1..10, 62 -> 11, 63 -> 12: the row of the shift table.
    __m256i row = _mm256_subs_epu8(values, _mm256_set1_epi8(51));
    row = _mm256_or_si256(row, _mm256_and_si256(_mm256_cmpgt_epi8(_mm256_set1_epi8(26), values),
                                                _mm256_set1_epi8(13)));
    const __m256i text = _mm256_add_epi8(_mm256_shuffle_epi8(shiftTable, row), values);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + done / 3 * 4), text);
    done += 24;
  }
  return done;
}

const bool kHasAvx2 = [] {
  __builtin_cpu_init();  // static initialisers may run before libgcc's own
  return __builtin_cpu_supports("avx2") != 0;
}();
#else
constexpr bool kHasAvx2 = false;
std::size_t encodeAvx2(const std::byte*, std::size_t, char*) noexcept { return 0; }
#endif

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
  std::size_t done = 0;
  if (kHasAvx2) {
    done = encodeAvx2(in, byteCount, out);
  }
  encodeBase64WithoutVectors(in + done, byteCount - done, out + done / 3 * 4);
}

void encodeBase64WithoutVectors(const std::byte* in, std::size_t byteCount, char* out) noexcept {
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
