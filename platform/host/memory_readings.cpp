/*
 * Turns the kernel's memory texts into optional byte counts and combines them into a budget. Text
 * that does not parse becomes an absent reading, and leastKnown skips it, so a bad file loosens
 * the budget instead of shrinking it to zero. The cgroup half works in two steps: cgroupPaths
 * picks the process's groups, and cgroupLineage lists the levels whose limit and usage texts then
 * go to the room functions.
 */
#include "platform/host/memory_readings.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace host {
namespace {

constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// No machine has this much memory; v1 reports "unlimited" as LONG_MAX rounded down to a page.
constexpr std::uint64_t kV1Unlimited = std::uint64_t{1} << 62;

std::string_view trimmed(std::string_view text) noexcept {
  constexpr std::string_view blanks = " \t\r\n";
  const auto first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// from_chars skips no blanks, so the text is trimmed first, and the number must then fill it:
// "4096\n" gives 4096, while "max", "12 kB" and a value beyond 64 bits give nothing.
std::optional<std::uint64_t> wholeNumber(std::string_view text) noexcept {
  text = trimmed(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Where size_t is narrower than 64 bits, a larger value becomes absent rather than being cut to a
// small, wrong one.
std::optional<std::size_t> asSize(std::uint64_t value) noexcept {
  if (value > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  return static_cast<std::size_t>(value);
}

// A limit of 1000 with 300 used leaves 700; with 1200 used it leaves 0, where a plain subtraction
// would wrap to a huge room.
std::optional<std::size_t> room(std::uint64_t limit, std::string_view usageText) noexcept {
  const auto usage = wholeNumber(usageText);
  if (!usage) return std::nullopt;
  return asSize(limit > *usage ? limit - *usage : 0);
}

// Whether one of the pieces between the separators is exactly `piece`.
bool holdsPiece(std::string_view text, char separator, std::string_view piece) noexcept {
  // The bound includes text.size() so that an empty last piece is looked at too; after the last
  // piece, start is size + 1 and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    const auto end = std::min(text.find(separator, start), text.size());
    if (text.substr(start, end - start) == piece) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

bool MemoryBudget::allows(std::size_t held, std::size_t more) const noexcept {
  // held <= ceiling has to be tested before the subtraction, which would otherwise wrap. Comparing
  // with the difference also avoids adding held and more, a sum that could overflow.
  return more <= room && held <= ceiling && more <= ceiling - held;
}

MemoryBudget budgetFrom(const MemoryReadings& readings) noexcept {
  return MemoryBudget{leastKnown(readings.physicalMemory, readings.addressSpaceLimit).value_or(kNoLimit),
                      leastKnown(readings.available, readings.cgroupRoom).value_or(kNoLimit)};
}

std::optional<std::size_t> leastKnown(std::optional<std::size_t> a, std::optional<std::size_t> b) noexcept {
  if (!a) return b;
  if (!b) return a;
  return *a < *b ? a : b;
}

std::optional<std::size_t> memAvailableBytes(std::string_view meminfo) noexcept {
  constexpr std::string_view key = "MemAvailable:";
  std::size_t at = 0;
  // The key is compared only at the start of a line. The position after a newline is at most the
  // text's size, so substr does not throw, even when the newline is the last character.
  while (meminfo.substr(at, key.size()) != key) {
    at = meminfo.find('\n', at);
    if (at == std::string_view::npos) return std::nullopt;
    ++at;
  }
  std::string_view line = meminfo.substr(at + key.size());
  line = trimmed(line.substr(0, line.find('\n')));
  std::uint64_t kilobytes = 0;
  const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
  // The unit must be exactly "kB", since the factor 1024 below rests on it: "24266072 kB" becomes
  // 24848457728 bytes.
  if (error != std::errc{} || trimmed(line.substr(static_cast<std::size_t>(end - line.data()))) != "kB") {
    return std::nullopt;
  }
  if (kilobytes > std::numeric_limits<std::uint64_t>::max() / 1024) return std::nullopt;
  return asSize(kilobytes * 1024);
}

std::optional<std::size_t> cgroupV2Room(std::string_view memoryMax, std::string_view memoryCurrent) noexcept {
  const auto limit = wholeNumber(memoryMax);
  if (!limit) return std::nullopt;  // "max", or nothing that can be read
  return room(*limit, memoryCurrent);
}

std::optional<std::size_t> cgroupV1Room(std::string_view limitInBytes, std::string_view usageInBytes) noexcept {
  const auto limit = wholeNumber(limitInBytes);
  if (!limit || *limit >= kV1Unlimited) return std::nullopt;
  return room(*limit, usageInBytes);
}

CgroupPaths cgroupPaths(std::string_view procSelfCgroup) {
  CgroupPaths paths;
  while (!procSelfCgroup.empty()) {
    const auto lineEnd = std::min(procSelfCgroup.find('\n'), procSelfCgroup.size());
    const std::string_view line = procSelfCgroup.substr(0, lineEnd);
    // The line is removed before it is judged, so each continue below still moves on; the min
    // covers a last line without a newline.
    procSelfCgroup.remove_prefix(std::min(lineEnd + 1, procSelfCgroup.size()));
    // "hierarchy:controllers:path"; the path may itself hold colons.
    const auto first = line.find(':');
    const auto second = first == std::string_view::npos ? first : line.find(':', first + 1);
    if (second == std::string_view::npos) continue;
    const std::string_view hierarchy = line.substr(0, first);
    const std::string_view controllers = line.substr(first + 1, second - first - 1);
    const std::string_view path = line.substr(second + 1);
    // Callers append this path to a mount folder, so it must be absolute, and a ".." piece would
    // lead out of that folder. Only whole pieces count: "/a..b" is accepted.
    if (path.empty() || path.front() != '/' || holdsPiece(path, '/', "..")) continue;
    if (hierarchy == "0" && controllers.empty()) {
      paths.unified = std::string(path);
    } else if (holdsPiece(controllers, ',', "memory")) {
      paths.memoryController = std::string(path);
    }
  }
  return paths;
}

// The path must be empty or begin with "/", as those from cgroupPaths do, because each step
// shortens it by cutting at its last slash. Repeated slashes add no level: "/a//b" gives "/a//b",
// "/a" and "".
std::vector<std::string> cgroupLineage(std::string_view path) {
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  std::vector<std::string> lineage;
  while (!path.empty()) {
    lineage.emplace_back(path);
    path = path.substr(0, path.rfind('/'));
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  }
  lineage.emplace_back();
  return lineage;
}

}  // namespace host
