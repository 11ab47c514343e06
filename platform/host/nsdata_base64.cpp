// Built as C++23 (see CMakeLists.txt) for std::string::resize_and_overwrite: the text is written
// straight into the string's fresh buffer, which is never zero-filled first.
#include <new>
#include <stdexcept>
#include <string>

#include "platform/foundation.h"
#include "platform/host/base64.h"
#include "platform/host/byte_buffer.h"
#include "platform/host/memory_budget.h"

std::optional<std::string> NSData::base64EncodedStringWithOptions(NSDataBase64EncodingOptions /*options*/) const {
  if (!host::base64TextFitsInMemory(length_)) {
    return std::nullopt;
  }
  const std::size_t textLength = *host::base64EncodedLength(length_);
  try {
    std::string text;
    // The operation returns the length the text is to keep. The count it is handed is the
    // buffer's capacity, which may be more than was asked for (libstdc++ rounds a string that
    // leaves its small buffer up), so it must never be returned as the length.
    text.resize_and_overwrite(textLength, [this, textLength](char* out, std::size_t /*capacity*/) {
      host::adviseHugePages(out, textLength);
      host::encodeBase64(bytes_.get(), length_, out);
      return textLength;
    });
    return text;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}
