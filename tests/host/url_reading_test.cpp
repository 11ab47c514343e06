/*
 * Tests readUrlContents() on files in a temporary directory and over HTTP against a server on the
 * loopback interface. A result carries either contents or an error text, and the tests print that
 * text when a read fails that should succeed. The memory budget set by a test would outlast it, so
 * both fixtures reset it in TearDown(), which also runs after a failed assertion.
 */
#include "platform/host/url_reading.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/host/memory_budget.h"
#include "support/loopback_http_server.h"

namespace {

namespace fs = std::filesystem;

// A failed read and an empty one both give an empty string, so the tests assert that contents are
// present before they compare text.
std::string text(const host::UrlReadResult& result) {
  if (!result.contents) return {};
  return std::string(reinterpret_cast<const char*>(result.contents->bytes.get()), result.contents->size);
}

class FileReading : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("url_reading_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    host::setMemoryBudgetForTesting(std::nullopt);
    fs::remove_all(dir_);
  }
  fs::path write(const std::string& name, const std::string& contents) {
    const fs::path path = dir_ / name;
    // The stream is a temporary, destroyed at the end of this statement. The file is therefore
    // flushed and closed before its path is returned.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }
  // Puts the path in without escaping it, so it suits only names that need none. The test for
  // percent escapes builds its URL by hand.
  static std::string fileUrl(const fs::path& path) { return "file://" + path.string(); }

  fs::path dir_;
};

TEST_F(FileReading, ReadsTheWholeFile) {
  // The explicit length carries the string past the NUL. Taken as a C string, the document would
  // end after its first 9 bytes.
  const std::string pdf = std::string("%PDF-1.4\n\0\xff binary", 19);
  const auto result = host::readUrlContents(fileUrl(write("beleg.pdf", pdf)));
  ASSERT_TRUE(result.contents.has_value()) << result.error;
  EXPECT_EQ(text(result), pdf);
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
  void TearDown() override { host::setMemoryBudgetForTesting(std::nullopt); }
  // Each test gets a server of its own, so routes do not carry over from one test to the next.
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

TEST_F(HttpReading, ABodyBeyondTheMemoryBudgetIsAFailedRead) {
  host::setMemoryBudgetForTesting(100000);
  // With the length announced, the excess can be seen from the header; without it, only while the
  // body grows. Both ways must end in a failed read.
  for (const bool announced : {true, false}) {
    SCOPED_TRACE(announced ? "Content-Length" : "until close");
    server_.route("/gross.pdf", {200, std::string(300000, 'x'), {}, announced});
    EXPECT_FALSE(host::readUrlContents(server_.url("/gross.pdf")).contents.has_value());
  }
}

}  // namespace
