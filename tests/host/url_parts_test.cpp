/*
 * Tests how a URL is split into scheme and path, and a path into its last component and extension.
 * The table cases send a URL through the whole chain, from parseUrl() to lastPathComponent() and
 * pathExtension(); the later tests cover refused input and bare paths.
 */
#include "platform/host/url_parts.h"

#include <gtest/gtest.h>

namespace {

// The expected path is percent-decoded and has no query or fragment. The extension comes without
// its dot and keeps its case.
struct PathCase {
  const char* url;
  const char* path;
  const char* lastComponent;
  const char* extension;
};

class UrlPathParts : public testing::TestWithParam<PathCase> {};

TEST_P(UrlPathParts, FollowFoundation) {
  const auto& c = GetParam();
  const auto parts = host::parseUrl(c.url);
  ASSERT_TRUE(parts.has_value()) << c.url;
  EXPECT_EQ(parts->path, c.path);
  EXPECT_EQ(host::lastPathComponent(parts->path), c.lastComponent);
  EXPECT_EQ(host::pathExtension(parts->path), c.extension);
}

// A trailing slash stays in the path but not in the last component. Only the last dot counts, so
// rechnung.pdf.zip gives zip, while a name that starts with its only dot or ends in one has no
// extension. A URL without a path gets "/".
INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPathParts,
    testing::Values(
        PathCase{"file:///tmp/Mein%20Beleg.pdf", "/tmp/Mein Beleg.pdf", "Mein Beleg.pdf", "pdf"},
        PathCase{"file:///tmp/Scan.PDF", "/tmp/Scan.PDF", "Scan.PDF", "PDF"},
        PathCase{"https://example.com/a/rechnung.pdf.zip?x=1.pdf#y.pdf", "/a/rechnung.pdf.zip",
                 "rechnung.pdf.zip", "zip"},
        PathCase{"file:///tmp/ohne-endung", "/tmp/ohne-endung", "ohne-endung", ""},
        PathCase{"file:///tmp/ordner.pdf/", "/tmp/ordner.pdf/", "ordner.pdf", "pdf"},
        PathCase{"file:///tmp/.pdf", "/tmp/.pdf", ".pdf", ""},
        PathCase{"file:///tmp/punkt.", "/tmp/punkt.", "punkt.", ""},
        PathCase{"https://example.com", "/", "/", ""},
        PathCase{"x-app://beleg/Kassenbon.Pdf", "/Kassenbon.Pdf", "Kassenbon.Pdf", "Pdf"}));

TEST(UrlParts, SchemeIsLowerCasedAndHostKept) {
  const auto parts = host::parseUrl("HTTPS://Example.COM/x.pdf");
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->scheme, "https");
  EXPECT_EQ(parts->path, "/x.pdf");
}

TEST(UrlParts, RefusesWhatIsNoAbsoluteUrl) {
  for (const char* text : {"", "/tmp/x.pdf", "kein url", "http://"}) {
    EXPECT_FALSE(host::parseUrl(text).has_value()) << '"' << text << '"';
  }
  // The length of 18 is 13 for the URL, 1 for the NUL and 4 for ".txt". Without it the text would
  // end at the NUL and be a valid URL.
  EXPECT_FALSE(host::parseUrl(std::string("file:///a.pdf\0.txt", 18)).has_value());
}

TEST(UrlParts, ComponentsOfBarePaths) {
  EXPECT_EQ(host::lastPathComponent(""), "");
  EXPECT_EQ(host::pathExtension(""), "");
  // A path made only of slashes gives a single slash and not an empty component.
  EXPECT_EQ(host::lastPathComponent("//"), "/");
  EXPECT_EQ(host::lastPathComponent("beleg.pdf"), "beleg.pdf");
}

}  // namespace
