#pragma once

// A run of bytes in one heap block that is allocated without being zeroed,
// because whoever makes it is about to overwrite every byte.
//
// - Moving hands the block over; nothing copies it implicitly.
// - allocate answers absent, never throws, when the block cannot be had.
// - Large blocks ask the kernel for huge pages: a document of hundreds of
//   megabytes otherwise costs one page fault per 4 KiB on first touch.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include <sys/mman.h>

namespace host {

// Advises the kernel to back the 2 MiB-aligned interior of [start, start + size) with huge pages;
// call it before the first touch. Advice only: on refusal nothing changes.
inline void adviseHugePages(void* start, std::size_t size) noexcept {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (size < 2 * kHugePage) return;
  const auto begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

struct ByteBuffer {
  std::unique_ptr<std::byte[]> bytes;
  std::size_t size = 0;

  static std::optional<ByteBuffer> allocate(std::size_t size) noexcept {
    try {
      auto bytes = std::make_unique_for_overwrite<std::byte[]>(size);
      adviseHugePages(bytes.get(), size);
      return ByteBuffer{std::move(bytes), size};
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  }
};

}  // namespace host
