// The date reading on any bytes: no crash, no undefined behaviour, a date only from exactly
// three numbers, and grapheme clusters that cover the text the same way however it is walked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/grapheme_windows.h"
#include "platform/unicode.h"
#include "plugins/calendar/date_numbers.h"
#include "plugins/calendar/kalender_termin_plugin.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  ::setenv("TZ", "Europe/Berlin", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const auto plugin = std::make_shared<KalenderTerminPlugin>();
  const std::string text(reinterpret_cast<const char*>(data), size);

  const auto numbers = kalender::readDateNumbers(text);
  const auto date = plugin->datumLesen(text);
  if (date && numbers.size() != 3) __builtin_trap();
  for (const int64_t number : numbers) {
    if (number < 0) __builtin_trap();  // every lone "-" separates, so no number is negative
  }

  const auto whole = unicode::graphemeClusters(text);
  std::size_t position = 0;
  for (const std::string_view cluster : whole) {
    if (cluster.empty() || cluster.data() != text.data() + position) __builtin_trap();
    position += cluster.size();
  }
  if (position != text.size()) __builtin_trap();

  const auto windowed = host::graphemeClustersInWindows(text, 64);
  if (windowed.size() != whole.size()) __builtin_trap();
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (windowed[i].data() != whole[i].data() || windowed[i].size() != whole[i].size()) __builtin_trap();
  }
  return 0;
}
