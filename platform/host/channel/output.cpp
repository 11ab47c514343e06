#include "platform/host/channel/output.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iostream>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {
namespace {

std::atomic<Output*>& current() {
  static Output standardOutput(std::cout);
  static std::atomic<Output*> active{&standardOutput};
  return active;
}

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether any byte of the word is zero; exact for the word as a whole.
constexpr std::uint64_t anyZeroByte(std::uint64_t word) { return (word - kOnes) & ~word & kHighBits; }

// Whether any of the eight bytes needs escaping, or may not be plain ASCII: below 0x20, 0x7f and
// above, '"' or '\\'.
constexpr bool wordNeedsCare(std::uint64_t word) {
  const std::uint64_t below20 = (word - kOnes * 0x20) & ~word & kHighBits;
  const std::uint64_t highBit = word & kHighBits;
  return (below20 | highBit | anyZeroByte(word ^ (kOnes * 0x7f)) | anyZeroByte(word ^ (kOnes * '"')) |
          anyZeroByte(word ^ (kOnes * '\\'))) != 0;
}

// A base64 text of hundreds of megabytes passes through here, so the check goes a word at a time.
bool plainAscii(std::string_view text) {
  const char* p = text.data();
  std::size_t left = text.size();
#if defined(__SSE2__)
  for (; left >= 32; p += 32, left -= 32) {
    // A signed byte below 0x20 is a control character or a byte of 0x80 and above.
    auto care = [](__m128i v) {
      return _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7f))),
                          _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))));
    };
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    if (_mm_movemask_epi8(_mm_or_si128(care(first), care(second))) != 0) {
      return false;
    }
  }
#endif
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (wordNeedsCare(word)) {
      return false;
    }
  }
  for (; left > 0; ++p, --left) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
      return false;
    }
  }
  return true;
}

// The members or elements of `range`, each written by `writeOne`, in the channel's spacing.
template <class Range, class WriteOne>
void writeSeparated(std::ostream& stream, const Range& range, WriteOne writeOne) {
  bool first = true;
  for (const auto& each : range) {
    if (!first) {
      stream << ", ";
    }
    first = false;
    writeOne(each);
  }
}

}  // namespace

Output& output() { return *current().load(); }

void writeJsonString(std::ostream& stream, std::string_view text) {
  if (plainAscii(text)) {
    stream.put('"');
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
    stream.put('"');
    return;
  }
  // Text that needs escaping, or that may not be valid UTF-8, is short in practice; the library
  // escapes it and replaces what is not UTF-8.
  stream << Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void writeJson(std::ostream& stream, const Json& value) {
  if (value.is_object()) {
    stream.put('{');
    writeSeparated(stream, value.items(), [&stream](const auto& member) {
      writeJsonString(stream, member.key());
      stream << ": ";
      writeJson(stream, member.value());
    });
    stream.put('}');
  } else if (value.is_array()) {
    stream.put('[');
    writeSeparated(stream, value, [&stream](const Json& element) { writeJson(stream, element); });
    stream.put(']');
  } else if (value.is_string()) {
    writeJsonString(stream, value.get_ref<const std::string&>());
  } else {
    stream << value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// errno is cleared when a line starts, so the reason of a write that failed on the way is kept.
void Output::finishLine() {
  stream_.put('\n');
  stream_.flush();
  if (!stream_ && !failure_) {
    failure_ = errno != 0 ? std::strerror(errno) : "the stream failed";
  }
}

std::optional<std::string> Output::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void Output::line(const Json& object) {
  std::lock_guard lock(mutex_);
  errno = 0;
  writeJson(stream_, object);
  finishLine();
}

void Output::resolved(const Json& id, const std::map<std::string, std::string>& result) {
  std::lock_guard lock(mutex_);
  errno = 0;
  stream_ << "{\"id\": ";
  writeJson(stream_, id);
  stream_ << ", \"resolved\": {";
  writeSeparated(stream_, result, [this](const auto& member) {
    writeJsonString(stream_, member.first);
    stream_ << ": ";
    writeJsonString(stream_, member.second);
  });
  stream_ << "}}";
  finishLine();
}

OutputCapture::OutputCapture() : output_(buffer_), previous_(current().exchange(&output_)) {}

OutputCapture::~OutputCapture() { current().store(previous_); }

std::vector<Json> OutputCapture::lines() const {
  std::vector<Json> parsed;
  std::istringstream in(buffer_.str());
  for (std::string line; std::getline(in, line);) {
    parsed.push_back(Json::parse(line));
  }
  return parsed;
}

}  // namespace host
