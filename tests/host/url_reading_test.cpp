#include "platform/host/url_reading.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/memory_budget.h"
#include "support/gzip.h"
#include "support/loopback_http_server.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A failed read and an empty one both give an empty string, so the tests assert that contents are
// present before they compare text.
std::string text(const host::UrlReadResult& result) {
  if (!result.contents) return {};
  return std::string(reinterpret_cast<const char*>(result.contents->bytes.get()), result.contents->size);
}

std::optional<std::string> streamed(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Bytes from a small generator: `alphabet` symbols give about log2(alphabet) bits of entropy a
// byte, so 256 do not compress and 16 compress to about half.
std::string noise(std::size_t length, unsigned alphabet) {
  std::string bytes(length, '\0');
  std::uint32_t state = 2463534242u;
  for (auto& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<char>(state % alphabet);
  }
  return bytes;
}

class FileReading : public testing::Test {
 protected:
  fs::path link(const std::string& name, const fs::path& target) {
    const fs::path path = dir_ / name;
    fs::create_symlink(target, path);
    return path;
  }
  fs::path write(const std::string& name, const std::string& contents) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  static std::string fileUrl(const fs::path& path) { return "file://" + path.string(); }

  testsupport::TempFolder dir_;
};

TEST_F(FileReading, ReadsTheWholeFile) {
  // The explicit length carries the string past the NUL. Taken as a C string, the document would
  // end after its first 9 bytes.
  const std::string pdf = std::string("%PDF-1.4\n\0\xff binary", 19);
  const auto result = host::readUrlContents(fileUrl(write("beleg.pdf", pdf)));
  ASSERT_TRUE(result.contents.has_value()) << result.error;
  EXPECT_EQ(text(result), pdf);
}

// Files under /proc report a size of 0 and have content; what counts is where read() ends.
struct ReadRoad {
  const char* label;
  std::function<host::UrlReadResult(const fs::path&)> read;
};
const ReadRoad kReadRoads[] = {
    {"readUrlContents", [](const fs::path& path) { return host::readUrlContents("file://" + path.string()); }},
    {"readFileContents", [](const fs::path& path) { return host::readFileContents(path.string()); }},
};

TEST_F(FileReading, AFileThatReportsNoSizeIsReadToItsEnd) {
  const auto path = link("ostype.pdf", "/proc/sys/kernel/ostype");
  ASSERT_EQ(fs::file_size(path), 0u) << "the case needs a file whose size reads as 0";
  const auto expected = streamed(path);
  ASSERT_TRUE(expected && !expected->empty());
  for (const auto& road : kReadRoads) {
    SCOPED_TRACE(road.label);
    const auto result = road.read(path);
    ASSERT_TRUE(result.contents.has_value()) << result.error;
    EXPECT_EQ(text(result), *expected);
  }
  const auto status = host::readFileContents(link("status.pdf", "/proc/self/status").string());
  EXPECT_EQ(text(status).rfind("Name:", 0), 0u) << text(status);
}

// Megabytes past a first guess of 0: the buffer grows several times, and every byte read before
// a growth has to survive it.
TEST_F(FileReading, AFileFarLargerThanItsReportedSizeArrivesWhole) {
  const auto path = link("kallsyms.pdf", "/proc/kallsyms");
  const auto expected = streamed(path);
  if (!expected || expected->size() < 1024 * 1024) GTEST_SKIP() << "no /proc/kallsyms of a megabyte or more here";
  for (const auto& road : kReadRoads) {
    SCOPED_TRACE(road.label);
    const auto result = road.read(path);
    ASSERT_TRUE(result.contents.has_value()) << result.error;
    EXPECT_EQ(text(result), *expected);
  }
}

// A first guess of 0 always fits; the budget has to be asked again when the buffer grows, and a
// growth that does not fit in full must fall back to what the bytes read need.
TEST_F(FileReading, GrowingPastTheReportedSizeStaysWithinTheBudget) {
  const auto path = link("ostype.pdf", "/proc/sys/kernel/ostype");
  const auto expected = streamed(path);
  ASSERT_TRUE(expected && !expected->empty());
  const std::size_t needs = expected->size() + 4 * ((expected->size() + 2) / 3);
  host::setMemoryBudgetForTesting(needs - 1);
  const auto refused = host::readFileContents(path.string());
  EXPECT_FALSE(refused.contents.has_value());
  EXPECT_EQ(refused.error, "the document is too large to be held in memory");
  host::setMemoryBudgetForTesting(needs);
  EXPECT_EQ(text(host::readFileContents(path.string())), *expected);
}

TEST_F(FileReading, AnEmptyFileIsAnEmptyRead) {
  const auto result = host::readUrlContents(fileUrl(write("leer.pdf", "")));
  ASSERT_TRUE(result.contents.has_value()) << result.error;
  EXPECT_EQ(result.contents->size, 0u);
}

TEST_F(FileReading, PercentEscapesNameTheFileOnDisk) {
  write("Mein Beleg.pdf", "inhalt");
  const auto result = host::readUrlContents("file://" + dir_.string() + "/Mein%20Beleg.pdf");
  ASSERT_TRUE(result.contents.has_value()) << result.error;
  EXPECT_EQ(text(result), "inhalt");
}

TEST_F(FileReading, FailuresCarryAMessage) {
  fs::create_directories(dir_ / "ordner.pdf");
  // A missing file, a directory, a file URL that names another host, two schemes that are not
  // read, and a text that is no URL.
  const std::string cases[] = {
      fileUrl(dir_ / "fehlt.pdf"),
      fileUrl(dir_ / "ordner.pdf"),
      "file://anderer-rechner" + dir_.string() + "/x.pdf",
      "ftp://127.0.0.1/beleg.pdf",
      "data:application/pdf;base64,JVBERg==",
      "kein url",
  };
  for (const auto& url : cases) {
    const auto result = host::readUrlContents(url);
    EXPECT_FALSE(result.contents.has_value()) << url;
    EXPECT_FALSE(result.error.empty()) << url;
  }
}

TEST_F(FileReading, ADocumentThatCannotBeHeldWithItsTextIsAFailedRead) {
  const auto path = write("gross.pdf", std::string(3000, 'x'));
  // 3000 bytes and their 4000 characters of text need 7000 bytes.
  host::setMemoryBudgetForTesting(6999);
  EXPECT_FALSE(host::readUrlContents(fileUrl(path)).contents.has_value());
  // The limit is inclusive: one byte less fails above, the exact sum passes. The text is 4
  // characters for each 3 bytes, so 3000 bytes make 1000 groups and 4000 characters.
  host::setMemoryBudgetForTesting(7000);
  EXPECT_TRUE(host::readUrlContents(fileUrl(path)).contents.has_value());
}

TEST_F(FileReading, ASparseFileLargerThanMemoryIsRefusedNotAllocated) {
  const auto path = write("riesig.pdf", "");
  // Sparse: takes no disk space, but claims more than any machine here holds.
  fs::resize_file(path, std::uintmax_t{1} << 40);
  const auto result = host::readUrlContents(fileUrl(path));
  EXPECT_FALSE(result.contents.has_value());
}

class HttpReading : public testing::Test {
 protected:
  testsupport::LoopbackHttpServer server_;
};

TEST_F(HttpReading, ReadsTheBodyOfASuccessfulResponse) {
  const std::string pdf = std::string("%PDF-1.7\n\0\x80 body", 17);
  server_.route("/beleg.pdf", {200, pdf, {{"Content-Type", "application/pdf"}}});
  const auto result = host::readUrlContents(server_.url("/beleg.pdf"));
  ASSERT_TRUE(result.contents.has_value()) << result.error;
  EXPECT_EQ(text(result), pdf);
}

// With a length announced the body lands in one buffer of that size; without, the buffer grows.
TEST_F(HttpReading, ALargeBodyArrivesWholeWithOrWithoutItsLengthAnnounced) {
  std::string body(3 * 1024 * 1024 + 7, '\0');
  // Neighbouring bytes differ and the pattern repeats only after 256 bytes, so a piece that lands
  // a few bytes off shows up in the comparison.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i * 31);
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "Content-Length" : "until close");
    // Replaces the route of the previous round. When the length is not announced, the closing of
    // the connection is what ends the body.
    server_.route("/gross.pdf", {200, body, {}, announced});
    const auto result = host::readUrlContents(server_.url("/gross.pdf"));
    ASSERT_TRUE(result.contents.has_value()) << result.error;
    EXPECT_EQ(text(result), body);
  }
}

// Foundation hands over the document, not its transfer coding. The announced length is the
// coded one: above the document's size when nothing compresses, below it otherwise, far below
// when it compresses well, so the buffer sized from it has to grow.
TEST_F(HttpReading, AGzipCodedBodyArrivesDecoded) {
  struct Case {
    const char* label;
    std::string document;
  };
  const Case cases[] = {
      {"3000 bytes that do not compress", noise(3000, 256)},
      {"300 KB that compress to half", noise(300 * 1024, 16)},
      {"3 MB that compress to almost nothing", std::string(3 * 1024 * 1024, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string coded = testsupport::gzipped(c.document);
    ASSERT_NE(coded, c.document);
    server_.route("/beleg.pdf", {200, coded, {{"Content-Encoding", "gzip"}, {"Content-Type", "application/pdf"}}});
    const auto result = host::readUrlContents(server_.url("/beleg.pdf"));
    ASSERT_TRUE(result.contents.has_value()) << result.error;
    EXPECT_EQ(result.contents->size, c.document.size());
    EXPECT_EQ(text(result), c.document);
  }
}

TEST_F(HttpReading, AnEmptyBodyIsAnEmptyRead) {
  server_.route("/leer.pdf", {200, "", {}});
  const auto result = host::readUrlContents(server_.url("/leer.pdf"));
  ASSERT_TRUE(result.contents.has_value()) << result.error;
  EXPECT_EQ(result.contents->size, 0u);
}

TEST_F(HttpReading, FollowsRedirectsWithinHttp) {
  // The Location is relative, so the reader has to resolve it against the URL it asked for first.
  server_.route("/alt.pdf", {302, "", {{"Location", "/neu.pdf"}}});
  server_.route("/neu.pdf", {200, "neu", {}});
  const auto result = host::readUrlContents(server_.url("/alt.pdf"));
  ASSERT_TRUE(result.contents.has_value()) << result.error;
  EXPECT_EQ(text(result), "neu");
}

TEST_F(HttpReading, FailedReads) {
  server_.route("/kaputt.pdf", {500, "oops", {}});
  // File URLs can be read directly, but a redirect from HTTP must not lead to one.
  server_.route("/nach-datei.pdf", {302, "", {{"Location", "file:///etc/hostname"}}});
  server_.route("/nach-ftp.pdf", {302, "", {{"Location", "ftp://127.0.0.1/x.pdf"}}});
  // Nothing listens on this port, so this case fails while connecting, before there is any
  // response.
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::unusedPort()) + "/beleg.pdf";
  // The first path has no route, so the server answers 404 with a body. Like the 500 case, it
  // shows that a body alone does not make a read succeed.
  const std::string cases[] = {server_.url("/fehlt.pdf"), server_.url("/kaputt.pdf"),
                               server_.url("/nach-datei.pdf"), server_.url("/nach-ftp.pdf"), refused};
  for (const auto& url : cases) {
    const auto result = host::readUrlContents(url);
    EXPECT_FALSE(result.contents.has_value()) << url;
    EXPECT_FALSE(result.error.empty()) << url;
  }
}

// Refused before it is allocated: a claimed 9 GiB ends the transfer at the first bytes, and the
// client leaves while the server still holds the rest back.
TEST_F(HttpReading, ABodyBeyondTheMemoryBudgetIsAFailedRead) {
  struct Case {
    const char* path;
    testsupport::HttpResponse response;
    bool claimsMoreThanItSends;
  };
  const Case cases[] = {
      {"/mit-laenge.pdf", {200, std::string(300000, 'x'), {}, true}, false},
      {"/bis-zum-schluss.pdf", {200, std::string(300000, 'x'), {}, false}, false},
      {"/neun-gib.pdf", {200, std::string(1000, 'x'), {}, true, std::uint64_t{9} << 30}, true},
  };
  host::setMemoryBudgetForTesting(100000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = c.path;
    server_.route(path, c.response);
    const auto result = host::readUrlContents(server_.url(path));
    EXPECT_FALSE(result.contents.has_value());
    EXPECT_EQ(result.error, "the document is too large to be held in memory");
    if (c.claimsMoreThanItSends) {
      EXPECT_EQ(server_.clientsThatLeftEarly(path), 1);
    }
  }
}

}  // namespace
