/*
 * Decides whether a document and its base64 text can still be held in memory. A question builds a
 * fresh budget, either from the kernel's files, sysconf and getrlimit or from a test's atomic
 * override, and puts the sizes to it. Nothing is reserved, so a yes describes only the moment of
 * asking.
 */
#include "platform/host/memory_budget.h"

#include <atomic>
#include <limits>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/host/base64.h"
#include "platform/host/memory_files.h"
#include "platform/host/memory_readings.h"

namespace host {
namespace {

constexpr std::size_t kNoOverride = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> testBudget{kNoOverride};

MemoryReadings machineReadings() noexcept {
  MemoryReadings readings;
  try {
    readings = memoryFileReadings("/");
  } catch (const std::bad_alloc&) {
    // Then the files are not weighed; the totals below still are.
  }
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 for a value it cannot tell, and the division keeps the product from wrapping
  // round to a small total.
  if (pages > 0 && pageSize > 0 &&
      static_cast<unsigned long>(pages) <= std::numeric_limits<std::size_t>::max() / static_cast<unsigned long>(pageSize)) {
    readings.physicalMemory = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur <= std::numeric_limits<std::size_t>::max()) {
    readings.addressSpaceLimit = static_cast<std::size_t>(limit.rlim_cur);
  }
  return readings;
}

MemoryBudget currentBudget() noexcept {
  const std::size_t set = testBudget.load(std::memory_order_relaxed);
  // Only the ceiling binds here: with 100 set and 40 bytes held, 60 more fit and 61 do not.
  if (set != kNoOverride) return MemoryBudget{set, std::numeric_limits<std::size_t>::max()};
  return budgetFrom(machineReadings());
}

}  // namespace

std::size_t memoryBudget() noexcept { return currentBudget().fresh(); }

void setMemoryBudgetForTesting(std::optional<std::size_t> bytes) noexcept {
  testBudget.store(bytes.value_or(kNoOverride), std::memory_order_relaxed);
}

bool documentFitsInMemory(std::size_t byteCount) noexcept {
  const auto textLength = base64EncodedLength(byteCount);
  if (!textLength || *textLength > std::numeric_limits<std::size_t>::max() - byteCount) return false;
  return currentBudget().allows(0, byteCount + *textLength);
}

bool base64TextFitsInMemory(std::size_t byteCount) noexcept {
  const auto textLength = base64EncodedLength(byteCount);
  // With a ceiling of 150, room of 90 and 60 bytes held, the 80 characters of text fit: 80 is
  // within the room and within 150 - 60.
  return textLength && currentBudget().allows(byteCount, *textLength);
}

}  // namespace host
