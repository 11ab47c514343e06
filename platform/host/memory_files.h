#pragma once

// Reads the kernel's memory files under a root folder ("/" on the machine itself, a prepared
// folder in a test) into the readings that memory_readings.h weighs.
//
// - `available` is MemAvailable from <root>/proc/meminfo.
// - `cgroupRoom` is the least room of the process's group and of every group above it, v2 under
//   <root>/sys/fs/cgroup and v1 under <root>/sys/fs/cgroup/memory, each at the path that
//   <root>/proc/self/cgroup names. The groups above count because a limit set on an ancestor
//   binds too, and in a container without a cgroup namespace of its own the named path is not
//   there while the mounted root is the container's own group.
// - A file that is missing or cannot be read leaves its reading absent; nothing throws but
//   std::bad_alloc.
// - Totals that do not come from files (physical memory, RLIMIT_AS) are left absent.

#include <filesystem>

#include "platform/host/memory_readings.h"

namespace host {

MemoryReadings memoryFileReadings(const std::filesystem::path& root);

}  // namespace host
