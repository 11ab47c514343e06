/*
 * Prints the message, bounded by its length since a view needs no terminator, and aborts.
 */
#include "platform/fatal.h"

#include <cstdio>
#include <cstdlib>

void fatalError(std::string_view message) {
  std::fprintf(stderr, "fatal error: %.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(stderr);
  std::abort();
}
