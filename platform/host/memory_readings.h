#pragma once

// What the kernel's texts say about memory, and the budget those readings give. Pure: the files
// are read elsewhere (memory_files.h), so every case can be tried without the machine.
//
// - A reading is absent when its text is missing or malformed, or when it says there is no
//   limit: "max" in cgroup v2, a v1 limit of 2^62 bytes or more (v1 writes its "unlimited" as a
//   number just below 2^63). An absent reading is not weighed.
// - A cgroup's room is its limit minus its use, and zero once the use has reached the limit.
// - Of /proc/self/cgroup, the "0::" line names the unified (v2) group, the line whose controllers
//   include "memory" the v1 memory group; a path that climbs with ".." is not taken.
// - The budget's ceiling is the least known total (physical memory, RLIMIT_AS): those count what
//   the process already holds. Its room is the least known free amount (MemAvailable, the
//   cgroups' room): those no longer count it. Nothing known is no limit.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct MemoryReadings {
  std::optional<std::size_t> physicalMemory;
  std::optional<std::size_t> addressSpaceLimit;
  std::optional<std::size_t> available;
  std::optional<std::size_t> cgroupRoom;
};

struct MemoryBudget {
  std::size_t ceiling;  // for everything the process holds at once
  std::size_t room;     // for what it allocates from now on

  // Whether `more` bytes can be had on top of `held` bytes that the process already holds.
  bool allows(std::size_t held, std::size_t more) const noexcept;
  // The most a read may ask for when it holds nothing yet.
  std::size_t fresh() const noexcept { return ceiling < room ? ceiling : room; }
};

MemoryBudget budgetFrom(const MemoryReadings& readings) noexcept;

// The lesser of two readings, where absent means "not known" rather than zero.
std::optional<std::size_t> leastKnown(std::optional<std::size_t> a, std::optional<std::size_t> b) noexcept;

// "MemAvailable:   24266072 kB" in /proc/meminfo, in bytes.
std::optional<std::size_t> memAvailableBytes(std::string_view meminfo) noexcept;

// From the texts of memory.max and memory.current.
std::optional<std::size_t> cgroupV2Room(std::string_view memoryMax, std::string_view memoryCurrent) noexcept;

// From the texts of memory.limit_in_bytes and memory.usage_in_bytes.
std::optional<std::size_t> cgroupV1Room(std::string_view limitInBytes, std::string_view usageInBytes) noexcept;

struct CgroupPaths {
  std::optional<std::string> unified;
  std::optional<std::string> memoryController;
};

CgroupPaths cgroupPaths(std::string_view procSelfCgroup);

// A group and each group above it, nearest first, ending with the hierarchy's root (""):
// "/a/b" gives "/a/b", "/a", "". A limit set on any of them binds the process.
std::vector<std::string> cgroupLineage(std::string_view path);

}  // namespace host
