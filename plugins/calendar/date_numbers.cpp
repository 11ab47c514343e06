/*
 * Cuts the text at each grapheme cluster that is a lone hyphen and converts the bytes between two
 * cuts on their own, so an unreadable field costs only itself.
 */
#include "plugins/calendar/date_numbers.h"

#include <limits>
#include <optional>

#include "platform/unicode.h"

namespace kalender {
namespace {

std::optional<int64_t> readNumber(std::string_view field) {
  bool negative = false;
  if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
    negative = field.front() == '-';
    field.remove_prefix(1);
  }
  if (field.empty()) return std::nullopt;
  // Accumulated on the negative side, which holds one value more than the positive one.
  int64_t value = 0;
  constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    // Tested before multiplying, since signed overflow is undefined. With -922337203685477580 so
    // far, a digit 8 gives that same bound and passes, while a 9 gives -922337203685477579 and is
    // refused.
    if (value < (lowest + digit) / 10) return std::nullopt;
    value = value * 10 - digit;
  }
  if (negative) return value;
  if (value == lowest) return std::nullopt;
  return -value;
}

}  // namespace

std::vector<int64_t> readDateNumbers(std::string_view text) {
  std::vector<int64_t> numbers;
  std::size_t fieldStart = 0;
  std::size_t position = 0;
  const auto endField = [&](std::size_t end) {
    if (end > fieldStart) {
      if (const std::optional<int64_t> number = readNumber(text.substr(fieldStart, end - fieldStart))) {
        numbers.push_back(*number);
      }
    }
  };
  for (const std::string_view cluster : unicode::graphemeClusters(text)) {
    if (unicode::canonicallyEquivalent(cluster, "-")) {
      endField(position);
      fieldStart = position + cluster.size();
    }
    position += cluster.size();
  }
  // The last field has no hyphen after it, so the end of the text closes it.
  endField(text.size());
  return numbers;
}

}  // namespace kalender
