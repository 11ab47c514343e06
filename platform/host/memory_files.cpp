#include "platform/host/memory_files.h"

#include <cerrno>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace host {
namespace {

// The kernel's memory files are a few kilobytes at most, and fstat reports them as empty, so
// they are read to their end rather than to a size taken up front.
constexpr std::size_t kMostBytes = 64 * 1024;

std::optional<std::string> readText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  bool failed = false;
  while (text.size() < kMostBytes) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) failed = true;
    if (got <= 0) break;
    text.append(chunk, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return text;
}

template <typename Room>
std::optional<std::size_t> lineageRoom(const std::string& mount, const std::optional<std::string>& group,
                                       const char* limitFile, const char* usageFile, Room room) {
  if (!group) return std::nullopt;
  std::optional<std::size_t> least;
  for (const auto& level : cgroupLineage(*group)) {
    const auto limit = readText(mount + level + "/" + limitFile);
    const auto usage = limit ? readText(mount + level + "/" + usageFile) : std::nullopt;
    if (usage) least = leastKnown(least, room(*limit, *usage));
  }
  return least;
}

}  // namespace

MemoryReadings memoryFileReadings(const std::filesystem::path& root) {
  MemoryReadings readings;
  if (const auto meminfo = readText((root / "proc/meminfo").string())) readings.available = memAvailableBytes(*meminfo);

  const auto cgroup = readText((root / "proc/self/cgroup").string());
  if (!cgroup) return readings;
  const CgroupPaths paths = cgroupPaths(*cgroup);
  // The group's path is absolute within its hierarchy, so it is appended, not joined: joining
  // an absolute path would drop the mount in front of it.
  const std::string unified = (root / "sys/fs/cgroup").string();
  const std::string memory = (root / "sys/fs/cgroup/memory").string();
  readings.cgroupRoom =
      leastKnown(lineageRoom(unified, paths.unified, "memory.max", "memory.current", cgroupV2Room),
                 lineageRoom(memory, paths.memoryController, "memory.limit_in_bytes", "memory.usage_in_bytes",
                             cgroupV1Room));
  return readings;
}

}  // namespace host
