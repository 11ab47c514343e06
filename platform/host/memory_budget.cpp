/*
 * Decides whether a document and its base64 text fit in memory, against a test's budget or one
 * worked out from the system at each call.
 */
#include "platform/host/memory_budget.h"

#include <atomic>
#include <limits>

#include <sys/resource.h>
#include <unistd.h>

#include "platform/host/base64.h"

namespace host {
namespace {

// Marks that no test budget is set, so setting this very value has the same effect as clearing it.
constexpr std::size_t kNoOverride = std::numeric_limits<std::size_t>::max();
std::atomic<std::size_t> testBudget{kNoOverride};

std::size_t systemBudget() noexcept {
  std::size_t budget = std::numeric_limits<std::size_t>::max();
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 when it cannot tell; the budget then stays at the maximum.
  if (pages > 0 && pageSize > 0) {
    budget = static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize);
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      limit.rlim_cur < budget) {
    budget = static_cast<std::size_t>(limit.rlim_cur);
  }
  return budget;
}

}  // namespace

std::size_t memoryBudget() noexcept {
  const std::size_t set = testBudget.load(std::memory_order_relaxed);
  return set != kNoOverride ? set : systemBudget();
}

void setMemoryBudgetForTesting(std::optional<std::size_t> bytes) noexcept {
  testBudget.store(bytes.value_or(kNoOverride), std::memory_order_relaxed);
}

bool documentFitsInMemory(std::size_t byteCount) noexcept {
  const auto textLength = base64EncodedLength(byteCount);
  // Compares by subtraction because the sum itself could wrap: 3000 bytes encode to 4000
  // characters and need 7000.
  if (!textLength || *textLength > std::numeric_limits<std::size_t>::max() - byteCount) return false;
  return byteCount + *textLength <= memoryBudget();
}

}  // namespace host
