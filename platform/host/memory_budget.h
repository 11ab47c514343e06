#pragma once

// How many bytes the process may still ask for before an allocation is likely
// to fail, so that a read can refuse a document it could not hold together
// with its base64 text instead of being killed halfway.
//
// - The budget is the smaller of the address-space limit (RLIMIT_AS) and the
//   machine's physical memory, unless a test has set one of its own.
// - fitsInMemory answers false for sums that overflow a size_t.

#include <cstddef>
#include <optional>

namespace host {

std::size_t memoryBudget() noexcept;

// Any thread; a test sets a small budget to see large documents refused.
void setMemoryBudgetForTesting(std::optional<std::size_t> bytes) noexcept;

// Whether `byteCount` bytes and their base64 text fit in the budget together.
bool documentFitsInMemory(std::size_t byteCount) noexcept;

}  // namespace host
