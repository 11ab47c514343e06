/*
 * Checks the pasteboard as scripts fill it. The fixture feeds JSON lines to a channel, which sets
 * the general pasteboard, and the tests then read that same object back. The later tests call its
 * parts directly: item lookup, the base64 decoder and the resolving of URL references. The general
 * pasteboard is shared by the whole process and outlives a test, so each test that reads it sets
 * its contents first.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/base64.h"
#include "platform/host/channel/channel.h"
#include "platform/host/channel/output.h"
#include "platform/host/channel/writer.h"
#include "platform/host/url_parts.h"
#include "platform/uikit.h"
#include "platform/uniformtypeidentifiers.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

std::string textOf(const std::shared_ptr<NSData>& data) {
  // Null data gets a text of its own, so that it can't be mistaken for data of length zero, which
  // gives "".
  return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : "(absent)";
}

std::vector<std::string> urlTexts() {
  std::vector<std::string> texts;
  // An absent list reads as an empty one here. Tests that need to tell them apart ask URLs() for
  // has_value themselves.
  for (const auto& url : UIPasteboard::generalPasteboard()->URLs().value_or(std::vector<std::shared_ptr<NSURL>>{})) {
    texts.push_back(url->absoluteString());
  }
  return texts;
}

class PasteboardLine : public testing::Test {
 protected:
  void SetUp() override { std::ofstream(dir_ / "beleg.pdf", std::ios::binary) << "%PDF-1.4 vom Datentraeger"; }

  std::vector<host::Json> run(const std::string& script) {
    // Each run has a channel of its own, so line numbers start at 1 again. dir_ is the folder that
    // relative files and references are taken from.
    host::Channel channel({nullptr, nullptr, dir_}, writer_);
    std::istringstream input(script);
    channel.run(input);
    // These are all lines captured since the test began, not just those of this run.
    return capture_.lines();
  }
  std::shared_ptr<NSData> pdf() const { return pasteboard_->dataForPasteboardType(UTType::pdf()->identifier()); }

  testsupport::TempFolder dir_;
  // Declared before writer_, so the capture is in place when the writer is built and is still
  // there when it is destroyed.
  host::OutputCapture capture_;
  host::ChannelWriter writer_;
  std::shared_ptr<UIPasteboard> pasteboard_ = UIPasteboard::generalPasteboard();
};

TEST_F(PasteboardLine, PdfDataFromBase64) {
  // A line that succeeds writes nothing, so empty output stands for success.
  EXPECT_TRUE(run(R"({"pasteboard": {"pdf": "JVBERi0xLjQ="}})").empty());
  EXPECT_EQ(textOf(pdf()), "%PDF-1.4");
  EXPECT_FALSE(pasteboard_->URLs().has_value());
}

TEST_F(PasteboardLine, PdfDataFromAFileRelativeToTheScript) {
  EXPECT_TRUE(run(R"({"pasteboard": {"pdfFile": "beleg.pdf"}})").empty());
  EXPECT_EQ(textOf(pdf()), "%PDF-1.4 vom Datentraeger");
}

TEST_F(PasteboardLine, UrlsInOrderWithRelativeReferencesTakenFromTheScriptsDirectory) {
  EXPECT_TRUE(run(R"({"pasteboard": {"urls": ["beleg.pdf", "https://example.com/Scan.PDF", "Mein%20Beleg.pdf"]}})")
                  .empty());
  // Relative entries become file URLs whether or not the file exists. The escape in
  // "Mein%20Beleg.pdf" is kept and not escaped again to %2520, and the absolute URL keeps its
  // capitals.
  EXPECT_EQ(urlTexts(), (std::vector<std::string>{"file://" + (dir_ / "beleg.pdf").string(),
                                                  "https://example.com/Scan.PDF",
                                                  "file://" + (dir_ / "Mein%20Beleg.pdf").string()}));
  EXPECT_EQ(pdf(), nullptr);
}

TEST_F(PasteboardLine, EachLineReplacesTheContentsAndAnEmptyObjectEmptiesThem) {
  // An empty "pdf" is data of length zero, not missing data.
  run(R"({"pasteboard": {"pdf": "", "urls": ["file:///tmp/a.pdf"]}})");
  EXPECT_EQ(textOf(pdf()), "");
  EXPECT_EQ(urlTexts(), std::vector<std::string>{"file:///tmp/a.pdf"});
  // Naming just the URLs drops the PDF of the line before, since nothing is merged.
  run(R"({"pasteboard": {"urls": ["file:///tmp/b.pdf"]}})");
  EXPECT_EQ(pdf(), nullptr);
  EXPECT_EQ(urlTexts(), std::vector<std::string>{"file:///tmp/b.pdf"});
  run(R"({"pasteboard": {}})");
  EXPECT_EQ(pdf(), nullptr);
  EXPECT_FALSE(pasteboard_->URLs().has_value());
}

TEST_F(PasteboardLine, BadInputIsTheErrorLineAndLeavesThePasteboardAsItWas) {
  // The list covers wrong types, two sources for one PDF, base64 without its padding, a missing
  // file, a folder in place of a file and an unknown key. In the list of two URLs the first is
  // valid, yet it must not be set either: a line takes effect as a whole or not at all.
  const std::string lines[] = {
      R"({"pasteboard": []})",
      R"({"pasteboard": {"pdf": "JVBERg==", "pdfFile": "beleg.pdf"}})",
      R"({"pasteboard": {"pdf": "kein base64!"}})",
      R"({"pasteboard": {"pdf": "JVBERg"}})",
      R"({"pasteboard": {"pdf": 12}})",
      R"({"pasteboard": {"pdfFile": "fehlt.pdf"}})",
      R"({"pasteboard": {"pdfFile": "."}})",
      R"({"pasteboard": {"urls": "file:///tmp/a.pdf"}})",
      R"({"pasteboard": {"urls": [7]}})",
      R"({"pasteboard": {"urls": ["file:///tmp/a.pdf", ""]}})",
      R"({"pasteboard": {"text": "hallo"}})",
  };
  // Known contents that every line below must leave in place.
  run(R"({"pasteboard": {"urls": ["file:///tmp/vorher.pdf"]}})");
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    const auto before = capture_.lines().size();
    run(line);
    const auto out = capture_.lines();
    // Stops here if no line was added, as back() on an empty vector is undefined.
    ASSERT_EQ(out.size(), before + 1);
    EXPECT_TRUE(out.back().contains("error"));
    EXPECT_EQ(out.back()["line"], 1);
    EXPECT_EQ(pdf(), nullptr);
    EXPECT_EQ(urlTexts(), std::vector<std::string>{"file:///tmp/vorher.pdf"});
  }
}

TEST(Pasteboard, DataForATypeComesFromTheFirstItemThatHasIt) {
  const auto pasteboard = UIPasteboard::generalPasteboard();
  auto data = [](const std::string& text) {
    auto bytes = std::make_unique<std::byte[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    return std::make_shared<NSData>(std::move(bytes), text.size());
  };
  const auto first = data("erstes");
  std::vector<UIPasteboard::Item> items;
  items.push_back({{{"public.plain-text", data("text")}}, NSURL::URLWithString("https://example.com/1")});
  // The first item with a PDF, and with no URL: it has to supply the data and be passed over in
  // the URL list.
  items.push_back({{{"com.adobe.pdf", first}}, nullptr});
  items.push_back({{{"com.adobe.pdf", data("zweites")}}, NSURL::URLWithString("https://example.com/2")});
  pasteboard->setItems(std::move(items));
  // Compares the pointers, so equal bytes in another object would not pass.
  EXPECT_EQ(pasteboard->dataForPasteboardType("com.adobe.pdf"), first) << "the data is handed out, not copied";
  EXPECT_EQ(pasteboard->dataForPasteboardType("public.png"), nullptr);
  EXPECT_EQ(urlTexts(), (std::vector<std::string>{"https://example.com/1", "https://example.com/2"}));
}

TEST(Base64Decoding, TakesCanonicalTextOnly) {
  struct Case {
    const char* text;
    std::optional<std::string> bytes;
  };
  // One spelling per value is accepted. "Zh==" would also yield "f", but its last four bits are
  // 0001 where "Zg==" has zeros, and "Zm9=" has leftover bits in the same way. Missing padding,
  // text after padding, white space and the URL alphabet's "-" and "_" are refused as well.
  const Case cases[] = {
      {"", ""},           {"Zg==", "f"},          {"Zm8=", "fo"},      {"Zm9vYmFy", "foobar"},
      {"+/+/", "\xfb\xff\xbf"}, {"Zg", std::nullopt},  {"Zg=", std::nullopt}, {"Z===", std::nullopt},
      {"====", std::nullopt}, {"Zh==", std::nullopt}, {"Zm9=", std::nullopt}, {"Zg==Zg==", std::nullopt},
      {"Zm 9v", std::nullopt}, {"Zm9v\n", std::nullopt}, {"Zm-_", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto decoded = host::decodeBase64(c.text);
    ASSERT_EQ(decoded.has_value(), c.bytes.has_value());
    if (decoded) {
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(decoded->bytes.get()), decoded->size), *c.bytes);
    }
  }
}

TEST(UrlReferences, RelativeOnesResolveAgainstTheDirectoryAndAbsoluteOnesStand) {
  // The base counts as a folder even without a trailing slash, so "examples" stays in the path.
  // Dot segments are resolved, and a space in the folder's name is escaped. An empty reference
  // gives nullopt, not the folder itself.
  EXPECT_EQ(host::resolveUrlReference("beleg.pdf", "/repo/examples"), "file:///repo/examples/beleg.pdf");
  EXPECT_EQ(host::resolveUrlReference("../Scan.PDF", "/repo/examples/"), "file:///repo/Scan.PDF");
  EXPECT_EQ(host::resolveUrlReference("beleg.pdf", "/mit leer"), "file:///mit%20leer/beleg.pdf");
  EXPECT_EQ(host::resolveUrlReference("https://example.com/a.pdf", "/repo"), "https://example.com/a.pdf");
  EXPECT_EQ(host::resolveUrlReference("", "/repo"), std::nullopt);
}

}  // namespace
