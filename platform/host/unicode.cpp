#include "platform/unicode.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>

#include "platform/host/grapheme_windows.h"

namespace unicode {
namespace {

// UText takes an int64 length but the break iterator reports int32 offsets, so long texts are
// walked in windows. A boundary closer than this to a window's cut is not trusted: deciding it
// may need the code point after it, which the cut can have split (at most 4 bytes in UTF-8).
constexpr std::size_t kSeamMargin = 16;
constexpr std::size_t kLargestWindow = std::numeric_limits<int32_t>::max() - 1;

// Making a character break iterator loads rule data; one per thread keeps that off each call
// while never sharing an iterator between threads. They are made one at a time: ICU loads and
// caches shared data on the way, behind synchronisation that ThreadSanitizer cannot see.
icu::BreakIterator* threadIterator() {
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    static std::mutex making;
    std::lock_guard<std::mutex> lock(making);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  return iterator.get();
}

class ClusterList {
 public:
  explicit ClusterList(std::string_view text) : text_(text) {}

  void add(std::size_t begin, std::size_t end) {
    if (end <= begin) return;
    if (joinNext_ && !clusters_.empty()) {
      const std::string_view& last = clusters_.back();
      clusters_.back() = text_.substr(last.data() - text_.data(), end - (last.data() - text_.data()));
    } else {
      clusters_.push_back(text_.substr(begin, end - begin));
    }
    joinNext_ = false;
  }
  // The cluster that follows continues the last one: a window ended inside it.
  void joinNext() { joinNext_ = true; }
  std::vector<std::string_view> take() { return std::move(clusters_); }

 private:
  std::string_view text_;
  std::vector<std::string_view> clusters_;
  bool joinNext_ = false;
};

std::vector<std::string_view> clustersInWindows(std::string_view utf8, std::size_t window) {
  window = std::clamp(window, 4 * kSeamMargin, kLargestWindow);
  ClusterList clusters(utf8);
  icu::BreakIterator* iterator = threadIterator();
  std::size_t start = 0;
  std::size_t thisWindow = window;
  while (start < utf8.size()) {
    const std::size_t length = std::min(thisWindow, utf8.size() - start);
    const bool lastWindow = start + length == utf8.size();
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, utf8.data() + start, static_cast<int64_t>(length), &status);
    if (iterator != nullptr) iterator->setText(&text, status);
    if (iterator == nullptr || U_FAILURE(status)) {
      // Without ICU's rules the rest cannot be segmented; one cluster is the safe reading, as
      // it can never be taken for a lone character.
      utext_close(&text);
      clusters.add(start, utf8.size());
      break;
    }
    std::size_t previous = 0;
    for (int32_t boundary = iterator->next(); boundary != icu::BreakIterator::DONE;
         boundary = iterator->next()) {
      const auto at = static_cast<std::size_t>(boundary);
      if (!lastWindow && length - at < kSeamMargin) break;
      clusters.add(start + previous, start + at);
      previous = at;
    }
    // Detach the iterator from the stack UText before it goes away.
    UErrorCode ignored = U_ZERO_ERROR;
    UText empty = UTEXT_INITIALIZER;
    utext_openUTF8(&empty, "", 0, &ignored);
    iterator->setText(&empty, ignored);
    utext_close(&text);
    utext_close(&empty);
    if (lastWindow) break;
    if (previous == 0 && thisWindow < kLargestWindow) {
      // No trusted boundary yet: look again over a wider window.
      thisWindow = std::min(2 * thisWindow, kLargestWindow);
      continue;
    }
    thisWindow = window;
    if (previous == 0) {
      // One cluster runs past the whole window: keep it whole across the cut.
      const std::size_t cut = length - kSeamMargin;
      clusters.add(start, start + cut);
      clusters.joinNext();
      start += cut;
    } else {
      start += previous;
    }
  }
  return clusters.take();
}

}  // namespace

std::vector<std::string_view> graphemeClusters(std::string_view utf8) { return clustersInWindows(utf8, kLargestWindow); }

bool canonicallyEquivalent(std::string_view a, std::string_view b) {
  if (a == b) return true;
  // ICU makes the instance once, behind synchronisation of its own; fetching it under a static
  // guard of ours lets ThreadSanitizer see that every later caller is ordered after that.
  static const icu::Normalizer2* const nfd = [] {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? instance : nullptr;
  }();
  if (nfd == nullptr || a.size() > kLargestWindow || b.size() > kLargestWindow) return false;
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString left = nfd->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size()))), status);
  const icu::UnicodeString right = nfd->normalize(
      icu::UnicodeString::fromUTF8(icu::StringPiece(b.data(), static_cast<int32_t>(b.size()))), status);
  return U_SUCCESS(status) && left == right;
}

}  // namespace unicode

namespace host {

std::vector<std::string_view> graphemeClustersInWindows(std::string_view utf8, std::size_t window) {
  return unicode::clustersInWindows(utf8, window);
}

}  // namespace host
