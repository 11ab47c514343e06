/*
 * Checks how the host decides how many bytes it may take. Kernel text is parsed into optional
 * readings, the readings are reduced to a ceiling and a room, and the fit checks weigh a document
 * and its base64 text against those. The tests follow that path: parsers on plain strings, then
 * file lookup under a temporary root, then the budget of the process itself. A reading that can't
 * be had is nullopt throughout, which is different from a reading of zero.
 */
#include "platform/host/memory_budget.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/memory_files.h"
#include "platform/host/memory_readings.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using host::MemoryReadings;
using Bytes = std::optional<std::size_t>;

// Stands for "no reading sets a bound". As the largest size_t it also serves to provoke wrapping,
// since adding 1 gives 0.
constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// The unit kB counts 1024 bytes here, so MemAvailable comes to 20480000000 bytes.
const char* const kMeminfo =
    "MemTotal:       24678060 kB\n"
    "MemFree:         1234567 kB\n"
    "MemAvailable:   20000000 kB\n"
    "Buffers:          100000 kB\n";

TEST(MemoryBudgetReadings, MemAvailableFromMeminfo) {
  struct Case {
    const char* label;
    std::string text;
    Bytes expected;
  };
  // The name must match in full, and the number needs its unit. 18446744073709551615 is 2^64 - 1
  // and still fits 64 bits by itself; it is the multiplication by 1024 that overflows, so the
  // check has to cover the product too.
  const Case cases[] = {
      {"among other lines", kMeminfo, std::size_t{20000000} * 1024},
      {"as the last line, without a newline", "MemTotal: 2048 kB\nMemAvailable: 1024 kB", std::size_t{1024} * 1024},
      {"a kernel too old to report it", "MemTotal: 2048 kB\nMemFree: 1024 kB\n", std::nullopt},
      {"only inside another name", "MemTotal: 2048 kB\nNotMemAvailable: 1024 kB\n", std::nullopt},
      {"without its unit", "MemAvailable: 1024\n", std::nullopt},
      {"not a number", "MemAvailable: viel kB\n", std::nullopt},
      {"more bytes than 64 bits hold", "MemAvailable: 18446744073709551615 kB\n", std::nullopt},
      {"no text at all", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::memAvailableBytes(c.text), c.expected) << c.label;
  }
}

TEST(MemoryBudgetReadings, RoomInACgroup) {
  struct Case {
    const char* label;
    // Both cgroup versions take the limit first and the usage second, so one table can serve the
    // two functions.
    Bytes (*room)(std::string_view, std::string_view) noexcept;
    const char* limit;
    const char* usage;
    Bytes expected;
  };
  // Use above the limit gives 0, because an unsigned subtraction would wrap to a huge room. Zero
  // means a full group, nullopt an unknown or unlimited one. Version 1 has no word for "unlimited"
  // and reports 2^63 rounded down by one page: less 4096 it is 9223372036854771712, less 65536 it
  // is 9223372036854710272. Both must count as no limit.
  const Case cases[] = {
      {"v2 without a limit", host::cgroupV2Room, "max\n", "7815168\n", std::nullopt},
      {"v2 limit minus use", host::cgroupV2Room, "536870912\n", "36870912\n", std::size_t{500000000}},
      {"v2 use at the limit", host::cgroupV2Room, "1000\n", "1000\n", std::size_t{0}},
      {"v2 use above the limit", host::cgroupV2Room, "1000\n", "1500\n", std::size_t{0}},
      {"v2 use unreadable", host::cgroupV2Room, "1000\n", "", std::nullopt},
      {"v2 limit unreadable", host::cgroupV2Room, "tausend\n", "10\n", std::nullopt},
      {"v1 unlimited", host::cgroupV1Room, "9223372036854771712\n", "734908416\n", std::nullopt},
      {"v1 unlimited on 64 KiB pages", host::cgroupV1Room, "9223372036854710272\n", "0\n", std::nullopt},
      {"v1 limit minus use", host::cgroupV1Room, "2147483648\n", "1073741824\n", std::size_t{1073741824}},
      {"v1 use above the limit", host::cgroupV1Room, "1000\n", "4096\n", std::size_t{0}},
      {"v1 use unreadable", host::cgroupV1Room, "1000\n", "-1\n", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.room(c.limit, c.usage), c.expected) << c.label;
  }
}

TEST(MemoryBudgetReadings, TheGroupsNamedInProcSelfCgroup) {
  struct Case {
    const char* label;
    const char* text;
    std::optional<std::string> unified;
    std::optional<std::string> memory;
  };
  // A line reads number, controllers, path, split at the first two colons, so later colons belong
  // to the path. Empty controllers with the number 0 mark the unified hierarchy. A controller name
  // has to match as a whole entry of the comma list. A path that climbs out with ".." names no
  // group that can be looked up, so it is dropped.
  const Case cases[] = {
      {"v2 only", "0::/user.slice/app.scope\n", "/user.slice/app.scope", std::nullopt},
      {"hybrid", "5:cpu,cpuacct:/\n4:memory:/process_api/7f3a\n0::/\n", "/", "/process_api/7f3a"},
      {"v1, memory among other controllers", "3:cpuset:/a\n2:memory,blkio:/b\n", std::nullopt, "/b"},
      {"v1, only a name that contains memory", "2:memory_extra:/b\n", std::nullopt, std::nullopt},
      {"a colon within the path", "0::/a:b\n", "/a:b", std::nullopt},
      {"outside the namespace's root", "0::/../../system.slice\n4:memory:/..\n", std::nullopt, std::nullopt},
      {"malformed lines", "kaputt\n0:/x\n\n", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto paths = host::cgroupPaths(c.text);
    EXPECT_EQ(paths.unified, c.unified);
    EXPECT_EQ(paths.memoryController, c.memory);
  }
}

TEST(MemoryBudgetReadings, AGroupAndTheGroupsAboveIt) {
  using Lineage = std::vector<std::string>;
  // The nearest group comes first. The root is the empty string and not "/", and a trailing slash
  // adds no entry of its own.
  EXPECT_EQ(host::cgroupLineage("/a/b"), (Lineage{"/a/b", "/a", ""}));
  EXPECT_EQ(host::cgroupLineage("/a/b/"), (Lineage{"/a/b", "/a", ""}));
  EXPECT_EQ(host::cgroupLineage("/"), (Lineage{""}));
}

TEST(MemoryBudgetReadings, TheLeastKnownReadingOfEachKindWins) {
  struct Case {
    const char* label;
    MemoryReadings readings;
    std::size_t ceiling;
    std::size_t room;
  };
  // The first two readings bound the ceiling and the last two the room. In "every reading" that
  // gives min(8000, 6000) = 6000 and min(3000, 4000) = 3000. An absent reading takes no part,
  // while a room of 0 does and wins.
  const Case cases[] = {
      {"nothing known", {}, kNoLimit, kNoLimit},
      {"every reading", {8000, 6000, 3000, 4000}, 6000, 3000},
      {"the cgroup tighter than the machine", {8000, std::nullopt, 3000, 1000}, 8000, 1000},
      {"only what is available", {std::nullopt, std::nullopt, 3000, std::nullopt}, kNoLimit, 3000},
      {"only the totals", {8000, 9000, std::nullopt, std::nullopt}, 8000, kNoLimit},
      {"a cgroup out of room", {8000, std::nullopt, 3000, 0}, 8000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const host::MemoryBudget budget = host::budgetFrom(c.readings);
    EXPECT_EQ(budget.ceiling, c.ceiling);
    EXPECT_EQ(budget.room, c.room);
    // With nothing held yet both bounds apply, so the smaller one counts.
    EXPECT_EQ(budget.fresh(), std::min(c.ceiling, c.room));
  }
}

// A total counts the bytes the process holds; what is available no longer does, so bytes already
// read are weighed against the ceiling only.
TEST(MemoryBudgetReadings, HeldBytesCountAgainstTheCeilingNotTheRoom) {
  const host::MemoryBudget budget{10000, 5000};
  struct Case {
    std::size_t held;
    std::size_t more;
    bool allowed;
  };
  // 6000 held and 4000 more reach the ceiling of 10000 exactly, and one byte more held is refused
  // although 4000 is within the room. kNoLimit + 1 would wrap to 0 and seem to fit, so the sum
  // can't be compared naively. Asking for nothing is allowed even at the ceiling.
  const Case cases[] = {
      {0, 5000, true},     {0, 5001, false},    {6000, 4000, true},
      {6001, 4000, false}, {kNoLimit, 1, false}, {10000, 0, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(budget.allows(c.held, c.more), c.allowed) << c.held << " held, " << c.more << " more";
  }
}

// The kernel's files laid out under a folder of the test's own, as the machine would have them.
class MemoryBudgetFiles : public testing::Test {
 protected:
  void put(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(root_ / path) << text;
  }
  testsupport::TempFolder root_;
};

TEST_F(MemoryBudgetFiles, NothingThereIsNothingKnown) {
  const auto readings = host::memoryFileReadings(root_);
  EXPECT_EQ(readings.available, std::nullopt);
  EXPECT_EQ(readings.cgroupRoom, std::nullopt);
}

TEST_F(MemoryBudgetFiles, AV2LimitOnAGroupAboveBinds) {
  put("proc/meminfo", kMeminfo);
  put("proc/self/cgroup", "0::/app.slice/run.scope\n");
  // The process's own group sets no limit, so the one above decides: 1000000 - 400000 = 600000.
  // Reading just the named group would report no limit at all.
  put("sys/fs/cgroup/app.slice/run.scope/memory.max", "max\n");
  put("sys/fs/cgroup/app.slice/run.scope/memory.current", "100\n");
  put("sys/fs/cgroup/app.slice/memory.max", "1000000\n");
  put("sys/fs/cgroup/app.slice/memory.current", "400000\n");
  const auto readings = host::memoryFileReadings(root_);
  EXPECT_EQ(readings.available, std::size_t{20000000} * 1024);
  EXPECT_EQ(readings.cgroupRoom, std::size_t{600000});
}

// Without a cgroup namespace of its own, a container sees the host's path for its group, while
// the mounted hierarchy's root is the container's group itself.
TEST_F(MemoryBudgetFiles, AV1LimitAtTheMountedRootBindsWhenTheNamedGroupIsNotThere) {
  // No files are put for /docker/7f3a, so the search has to go up to the root of the memory
  // hierarchy, where 2147483648 - 1073741824 leaves 1073741824.
  put("proc/self/cgroup", "4:memory:/docker/7f3a\n0::/\n");
  put("sys/fs/cgroup/memory/memory.limit_in_bytes", "2147483648\n");
  put("sys/fs/cgroup/memory/memory.usage_in_bytes", "1073741824\n");
  EXPECT_EQ(host::memoryFileReadings(root_).cgroupRoom, std::size_t{1073741824});
}

TEST_F(MemoryBudgetFiles, TheTighterOfV1AndV2Wins) {
  // Version 2 leaves 5000 - 1000 = 4000 and version 1 leaves 3000 - 1000 = 2000.
  put("proc/self/cgroup", "4:memory:/a\n0::/a\n");
  put("sys/fs/cgroup/a/memory.max", "5000\n");
  put("sys/fs/cgroup/a/memory.current", "1000\n");
  put("sys/fs/cgroup/memory/a/memory.limit_in_bytes", "3000\n");
  put("sys/fs/cgroup/memory/a/memory.usage_in_bytes", "1000\n");
  EXPECT_EQ(host::memoryFileReadings(root_).cgroupRoom, std::size_t{2000});
}

// Read on both sides of the budget, so memory freed or taken meanwhile by other work cannot
// make the check fail; the slack covers what the kernel rounds.
TEST(MemoryBudget, NeverMoreThanTheMemoryAvailableNow) {
  const auto before = host::memoryFileReadings("/").available;
  const std::size_t budget = host::memoryBudget();
  const auto after = host::memoryFileReadings("/").available;
  // The skip returns from the test, so both readings hold a value when they are dereferenced
  // below.
  if (!before || !after) GTEST_SKIP() << "no MemAvailable on this machine";
  EXPECT_LE(budget, std::max(*before, *after) + (std::size_t{16} << 20));
}

TEST(MemoryBudget, ASetBudgetReplacesTheMachinesAndCountsHeldBytes) {
  // 3000 bytes and their 4000 characters of text need 7000 bytes, whether read or already held.
  host::setMemoryBudgetForTesting(7000);
  EXPECT_EQ(host::memoryBudget(), 7000u);
  EXPECT_TRUE(host::documentFitsInMemory(3000));
  EXPECT_TRUE(host::base64TextFitsInMemory(3000));
  // 3001 bytes need 1001 groups of four characters, 4004 in all, so together 7005 bytes against
  // 7000.
  EXPECT_FALSE(host::documentFitsInMemory(3001));
  EXPECT_FALSE(host::base64TextFitsInMemory(3001));
  host::setMemoryBudgetForTesting(std::nullopt);
  EXPECT_NE(host::memoryBudget(), 7000u);
}

// With the largest budget there is, only the guard against wrapping refuses these.
TEST(MemoryBudget, SumsThatOverflowNeverFit) {
  host::setMemoryBudgetForTesting(kNoLimit - 1);
  // Half of the range plus its text, a third longer, comes to about 1.17 times 2^64 and would wrap
  // to a small sum. For three quarters the text alone still fits but the sum doesn't; for kNoLimit
  // the text length itself overflows. A quarter with its text stays near 0.58 and fits.
  for (const std::size_t bytes : {kNoLimit / 2, kNoLimit / 4 * 3, kNoLimit}) {
    EXPECT_FALSE(host::documentFitsInMemory(bytes)) << bytes;
    EXPECT_FALSE(host::base64TextFitsInMemory(bytes)) << bytes;
  }
  EXPECT_TRUE(host::documentFitsInMemory(kNoLimit / 4));
}

}  // namespace
