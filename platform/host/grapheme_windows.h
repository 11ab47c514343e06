// The host's grapheme clusters walk the text in windows, because ICU's iterator takes at most
// 2 GiB at a time; exposed so that tests and the fuzzer can show that window seams never move a
// boundary.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace host {

// unicode::graphemeClusters, walking the text in windows of at most `window` bytes; `window` must
// be at least 16.
std::vector<std::string_view> graphemeClustersInWindows(std::string_view utf8, std::size_t window);

}  // namespace host
