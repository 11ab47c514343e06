#pragma once

// A run of bytes in one heap block that is allocated without being zeroed,
// because whoever makes it is about to overwrite every byte.
//
// - Moving hands the block over; nothing copies it implicitly.
// - allocate answers absent, never throws, when the block cannot be had.

#include <cstddef>
#include <memory>
#include <optional>

namespace host {

struct ByteBuffer {
  std::unique_ptr<std::byte[]> bytes;
  std::size_t size = 0;

  static std::optional<ByteBuffer> allocate(std::size_t size) noexcept {
    try {
      return ByteBuffer{std::make_unique_for_overwrite<std::byte[]>(size), size};
    } catch (const std::bad_alloc&) {
      return std::nullopt;
    }
  }
};

}  // namespace host
