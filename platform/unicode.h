#pragma once

// Text segmentation and equivalence, as far as reading user-typed text needs them.
//
// - Clusters are the extended grapheme clusters of UAX #29, as byte ranges of the given text:
//   they follow one another in order and together cover the text exactly.
// - Any byte sequence is accepted: an ill-formed UTF-8 sequence counts as one U+FFFD, and no
//   range ever reaches outside the text.
// - Safe to call from any thread at the same time.

#include <cstddef>
#include <string_view>
#include <vector>

namespace unicode {

// The extended grapheme clusters of `utf8`, in order; empty for the empty text.
std::vector<std::string_view> graphemeClusters(std::string_view utf8);

// Whether the two texts are canonically equivalent (same NFD); ill-formed UTF-8 counts as
// U+FFFD, so it is never equivalent to a well-formed text that contains no U+FFFD. Texts of
// 2 GiB or more are beyond ICU's strings and compare equal only byte for byte.
bool canonicallyEquivalent(std::string_view a, std::string_view b);

}  // namespace unicode
