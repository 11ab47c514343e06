#pragma once

// How many bytes the process may still ask for before an allocation is likely
// to fail, so that a read can refuse a document it could not hold together
// with its base64 text instead of being killed halfway.
//
// - The machine's budget weighs physical memory, the address-space limit
//   (RLIMIT_AS), the memory available now (MemAvailable) and the room left in
//   the process's cgroups, each where it can be read (memory_readings.h says
//   how they combine); it is read afresh on every question, as the machine's
//   other work comes and goes.
// - A budget set by a test replaces all of that and counts what the process
//   already holds, as physical memory does.
// - Sums that overflow a size_t never fit.

#include <cstddef>
#include <optional>

namespace host {

// The most a read that holds nothing yet may ask for.
std::size_t memoryBudget() noexcept;

// Any thread; a test sets a small budget to see large documents refused.
void setMemoryBudgetForTesting(std::optional<std::size_t> bytes) noexcept;

// Whether `byteCount` bytes and their base64 text fit in the budget together.
bool documentFitsInMemory(std::size_t byteCount) noexcept;

// Whether the base64 text of `byteCount` bytes that the process already holds
// fits beside them. Memory available now no longer counts the held bytes, so
// asking documentFitsInMemory here would weigh them twice.
bool base64TextFitsInMemory(std::size_t byteCount) noexcept;

}  // namespace host
