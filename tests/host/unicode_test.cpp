/*
 * Pins down how UTF-8 text is cut into grapheme clusters and when two strings are canonically
 * equivalent. Clusters are views into the input, so some tests compare addresses and not just
 * content. A table covers well-formed text, separate tests feed ill-formed bytes, and one walk
 * over a long text is the yardstick for the walk in windows.
 */
#include "platform/host/grapheme_windows.h"
#include "platform/unicode.h"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Copies the views into strings, so that they compare directly with the expected lists.
std::vector<std::string> asStrings(const std::vector<std::string_view>& clusters) {
  return {clusters.begin(), clusters.end()};
}

struct ClusterCase {
  const char* what;
  std::string text;
  std::vector<std::string> clusters;
  // GoogleTest finds this by argument-dependent lookup and prints the label instead of the raw
  // fields.
  friend void PrintTo(const ClusterCase& c, std::ostream* os) { *os << c.what; }
};

class GraphemeClusters : public testing::TestWithParam<ClusterCase> {};

TEST_P(GraphemeClusters, SplitsAsUax29) {
  const ClusterCase& c = GetParam();
  EXPECT_EQ(asStrings(unicode::graphemeClusters(c.text)), c.clusters) << c.what;
}

// Test names may hold only letters, digits and underscores, so the index names a case and its
// label goes into the failure message. Three regional indicators show that pairing runs from the
// left: the first two join and the third stays alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphemeClusters,
    testing::Values(
        ClusterCase{"empty", "", {}},
        ClusterCase{"ascii", "2-x", {"2", "-", "x"}},
        ClusterCase{"hyphen with combining acute", "1-\u0301", {"1", "-\u0301"}},
        ClusterCase{"decomposed e", "e\u0301-", {"e\u0301", "-"}},
        ClusterCase{"CR LF is one", "\r\n-", {"\r\n", "-"}},
        ClusterCase{"regional indicators pair up", "\U0001F1E9\U0001F1EA\U0001F1EB",
                    {"\U0001F1E9\U0001F1EA", "\U0001F1EB"}},
        ClusterCase{"emoji ZWJ sequence", "\U0001F469\u200D\U0001F4BB-", {"\U0001F469\u200D\U0001F4BB", "-"}},
        ClusterCase{"hangul jamo", "\u1100\u1161\u11A8-", {"\u1100\u1161\u11A8", "-"}},
        ClusterCase{"en dash is a character of its own", "1\u20132", {"1", "\u2013", "2"}}),
    [](const testing::TestParamInfo<ClusterCase>& info) { return "case" + std::to_string(info.index); });

TEST(GraphemeClustersIllFormed, CoverTheBytesExactlyAndStayInside) {
  // Holds bytes that are never valid, sequences cut short at the end or by a hyphen, and an
  // encoded surrogate. The text with an embedded NUL needs its explicit length of 4, or it would
  // end after "a".
  const std::vector<std::string> texts = {"\xff", "1-\xc3", "\xe2\x80-", "\xf0\x9f\x98", "-\xcc\x81\xff\xfe-",
                                          std::string("a\0-b", 4), "\xed\xa0\x80-"};
  for (const std::string& text : texts) {
    std::string joined;
    const char* expected = text.data();
    for (std::string_view cluster : unicode::graphemeClusters(text)) {
      ASSERT_FALSE(cluster.empty());
      ASSERT_EQ(cluster.data(), expected);  // contiguous and in order
      expected += cluster.size();
      joined += cluster;
    }
    // The address checks alone would not notice bytes missing after the last cluster.
    EXPECT_EQ(joined, text);
  }
}

TEST(GraphemeClustersIllFormed, HyphenAfterBadByteStillStandsAlone) {
  EXPECT_EQ(asStrings(unicode::graphemeClusters("\xff-1")), (std::vector<std::string>{"\xff", "-", "1"}));
}

// Long texts are walked in windows; a seam must never move, add or drop a boundary.
TEST(GraphemeClustersWindows, AgreeWithOneWalk) {
  std::string text;
  // One round is 43 bytes plus 0 to 6 hyphens, so the seams fall at different places inside the
  // sequences from round to round.
  for (int i = 0; i < 40; ++i) {
    text += "2025-03-07-\u0301\U0001F1E9\U0001F1EA\U0001F1EB\U0001F469\u200D\U0001F4BBe\u0301\r\n\xff\xc3";
    text += std::string(static_cast<std::size_t>(i % 7), '-');
  }
  text += "x";
  // With the x before it this makes 1 + 300 * 2 = 601 bytes, longer than every window below except
  // 1000.
  for (int i = 0; i < 300; ++i) text += "\u0301";  // one cluster far longer than a window
  text += "-9";
  const auto whole = unicode::graphemeClusters(text);
  for (const std::size_t window : {64u, 65u, 67u, 97u, 130u, 1000u}) {
    const auto windowed = host::graphemeClustersInWindows(text, window);
    ASSERT_EQ(windowed.size(), whole.size()) << "window " << window;
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // Both walks read the same string, so equal addresses and sizes mean equal boundaries;
      // content alone could not tell repeated clusters apart.
      ASSERT_EQ(windowed[i].data(), whole[i].data()) << "window " << window << " cluster " << i;
      ASSERT_EQ(windowed[i].size(), whole[i].size()) << "window " << window << " cluster " << i;
    }
  }
}

struct EquivalenceCase {
  std::string a;
  std::string b;
  bool equivalent;
};

TEST(CanonicalEquivalence, Table) {
  const std::vector<EquivalenceCase> cases = {
      {"-", "-", true},
      {"\u00E9", "e\u0301", true},                  // precomposed and decomposed
      {"\u1E69", "s\u0323\u0307", true},            // marks reordered canonically
      {"\u1E69", "s\u0307\u0323", true},
      {"-\u0301", "-", false},
      {"\u2010", "-", false}, {"\u2011", "-", false}, {"\u2013", "-", false}, {"\u2212", "-", false},
      {"\uFE63", "-", false}, {"\uFF0D", "-", false},
      {"\u212B", "\u00C5", true},                   // angstrom sign is a singleton decomposition
      {"\uFF11", "1", false},                       // compatibility only, not canonical
      {"\xff", "-", false},
      {"", "-", false},
  };
  for (const EquivalenceCase& c : cases) {
    EXPECT_EQ(unicode::canonicallyEquivalent(c.a, c.b), c.equivalent) << c.a << " vs " << c.b;
    // The table lists a pair in one order, and the relation has to be symmetric.
    EXPECT_EQ(unicode::canonicallyEquivalent(c.b, c.a), c.equivalent) << c.b << " vs " << c.a;
  }
}

}  // namespace
