// The whole numbers of a "year-month-day" text, read leniently. Fields run between lone "-"
// characters; a field that is no plain number is skipped, wherever it stands:
//
//   "2025-03-07", "2025-3-7", "02025-003-007", "+2025-+03-+07"   -> 2025, 3, 7
//   "-2025-03-07", "2025--03-07", "2025-03-07-"                  -> 2025, 3, 7 (no empty fields)
//   "x-2025-03-07", "2025-x-03-07"                               -> 2025, 3, 7
//   "2025-03-07T10:00", "2025-03-07 " (blank after)              -> 2025, 3
//   " 2025-03-07" (blank before), twenty nines for the year       -> 3, 7
//   "2025-03-07-" followed by U+0301 (one character with the "-") -> 2025, 3
//   "2025–03–07" (en dashes), "2025/03/07", "", "-", "---"       -> nothing
//
// - Characters are extended grapheme clusters; only a "-" that stands alone in its cluster
//   separates, so other dashes and a "-" carrying a combining mark do not.
// - A number is one optional "+" or "-" byte and ASCII digits, within the signed 64-bit range;
//   leading zeros are fine, fullwidth digits are not.
// - Any bytes are accepted, ill-formed UTF-8 included.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kalender {

std::vector<int64_t> readDateNumbers(std::string_view text);

}  // namespace kalender
