#include "plugins/calendar/date_numbers.h"

#include <limits>
#include <optional>

#include "platform/unicode.h"

namespace kalender {
namespace {

std::optional<int64_t> readNumber(std::string_view piece) {
  bool negative = false;
  if (!piece.empty() && (piece.front() == '+' || piece.front() == '-')) {
    negative = piece.front() == '-';
    piece.remove_prefix(1);
  }
  if (piece.empty()) return std::nullopt;
  // Accumulated on the negative side, which holds one value more than the positive one.
  int64_t value = 0;
  constexpr int64_t lowest = std::numeric_limits<int64_t>::min();
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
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
  std::size_t pieceStart = 0;
  std::size_t position = 0;
  const auto endPiece = [&](std::size_t end) {
    if (end > pieceStart) {
      if (const std::optional<int64_t> number = readNumber(text.substr(pieceStart, end - pieceStart))) {
        numbers.push_back(*number);
      }
    }
  };
  for (const std::string_view cluster : unicode::graphemeClusters(text)) {
    if (unicode::canonicallyEquivalent(cluster, "-")) {
      endPiece(position);
      pieceStart = position + cluster.size();
    }
    position += cluster.size();
  }
  endPiece(text.size());
  return numbers;
}

}  // namespace kalender
