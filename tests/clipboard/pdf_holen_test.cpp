#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/host/memory_budget.h"
#include "platform/host/url_access.h"
#include "platform/uikit.h"
#include "platform/uniformtypeidentifiers.h"
#include "plugins/clipboard/beleg_zwischenablage_plugin.h"
#include "support/base64_reference.h"
#include "support/gzip.h"
#include "support/loopback_http_server.h"
#include "support/recording_call.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using host::UrlAccessEvent;
using Kind = host::UrlAccessEvent::Kind;
using testsupport::RecordingCall;

// The buffer's ownership passes to the NSData. Empty input works as well: a zero-length array
// still has a valid pointer for a copy of no bytes.
std::shared_ptr<NSData> dataOf(const std::string& bytes) {
  auto buffer = std::make_unique<std::byte[]>(bytes.size());
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  return std::make_shared<NSData>(std::move(buffer), bytes.size());
}

// The length is given because the contents hold a NUL byte, at which construction from the bare
// literal would stop.
const std::string kPdf = std::string("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n\0\x01", 36);
const std::string kOtherPdf = "%PDF-1.7\nein anderer Beleg\n";

class PdfHolen : public testing::Test {
 protected:
  void SetUp() override { host::urlAccess().setKeepsRecord(true); }

  // No grants and an empty record, kept from here on.
  static void restartAccessRecord() {
    host::urlAccess().reset();
    host::urlAccess().setKeepsRecord(true);
  }

  // A file URL for a file in the test's directory, written when contents are given.
  std::string file(const std::string& name, std::optional<std::string> contents = std::nullopt) {
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // URL is used. Empty contents still create a file; only an absent value leaves the path
    // unwritten.
    if (contents) std::ofstream(dir_ / name, std::ios::binary) << *contents;
    return "file://" + (dir_ / name).string();
  }

  void offerUrls(const std::vector<std::string>& texts) {
    std::vector<std::shared_ptr<NSURL>> urls;
    for (const auto& text : texts) {
      auto url = NSURL::URLWithString(text);
      // A text that gives no URL ends the helper here, before the pasteboard is changed.
      ASSERT_NE(url, nullptr) << text;
      urls.push_back(std::move(url));
    }
    pasteboard_->setURLs(std::move(urls));
  }

  // Runs pdfHolen once and checks the one rule that holds on every road: exactly one resolve,
  // never a rejection.
  PluginResult fetch(std::shared_ptr<RecordingCall> call = std::make_shared<RecordingCall>()) {
    // How much of the access record existed when the answer came shows what happened after it.
    call->setOnAnswer([this] { eventsAtAnswer_ = host::urlAccess().events().size(); });
    plugin_->pdfHolen(call);
    const auto resolutions = call->resolutions();
    EXPECT_TRUE(call->rejections().empty());
    EXPECT_EQ(resolutions.size(), 1u);
    EXPECT_TRUE(call->reads().empty());
    return resolutions.empty() ? PluginResult{{"(unanswered)", ""}} : resolutions.front();
  }

  static PluginResult found(const std::string& bytes, const std::string& name) {
    return {{"base64", testsupport::base64Reference(bytes)}, {"name", name}};
  }

  // Keeps the recorded order but drops events of other URLs, so a test can state the exact
  // sequence for one of them.
  std::vector<UrlAccessEvent> eventsFor(const std::string& url) const {
    std::vector<UrlAccessEvent> matching;
    for (const auto& event : host::urlAccess().events()) {
      if (event.url == url) matching.push_back(event);
    }
    return matching;
  }

  testsupport::TempFolder dir_;
  std::shared_ptr<UIPasteboard> pasteboard_ = UIPasteboard::generalPasteboard();
  std::shared_ptr<BelegZwischenablagePlugin> plugin_ = std::make_shared<BelegZwischenablagePlugin>();
  std::size_t eventsAtAnswer_ = 0;
};

TEST_F(PdfHolen, PdfDataWinsOverUrlsWhateverItsLength) {
  for (const std::string& data : {std::string(), kPdf}) {
    SCOPED_TRACE("data of " + std::to_string(data.size()) + " bytes");
    const auto url = file("Scan.pdf", kOtherPdf);
    std::vector<UIPasteboard::Item> items;
    items.push_back({{{UTType::pdf()->identifier(), dataOf(data)}}, nullptr});
    items.push_back({{}, NSURL::URLWithString(url)});
    pasteboard_->setItems(std::move(items));
    restartAccessRecord();

    EXPECT_EQ(fetch(), found(data, "beleg.pdf"));
    EXPECT_TRUE(host::urlAccess().events().empty()) << "the URL was touched";
  }
}

TEST_F(PdfHolen, DataOfAnotherTypeIsNoPdf) {
  pasteboard_->setDataForPasteboardType(dataOf(kPdf), "public.plain-text");
  EXPECT_EQ(fetch(), PluginResult{});
}

TEST_F(PdfHolen, NothingOnThePasteboardGivesTheEmptyMap) {
  EXPECT_EQ(fetch(), PluginResult{});
  pasteboard_->setURLs({});
  EXPECT_EQ(fetch(), PluginResult{});
}

TEST_F(PdfHolen, OnlyTheExtensionPdfInAnyLetterCasePasses) {
  struct Case {
    const char* name;
    bool passes;
  };
  const Case cases[] = {{"beleg.pdf", true},  {"BELEG.PDF", true},     {"Beleg.Pdf", true},
                        {"beleg.pdfx", false}, {"beleg.pd", false},    {"beleg.pdf.zip", false},
                        {"beleg", false},      {".pdf", false},        {"beleg.txt", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restartAccessRecord();
    const auto url = file(c.name, kPdf);
    offerUrls({url});
    EXPECT_EQ(fetch(), c.passes ? found(kPdf, c.name) : PluginResult{});
    if (!c.passes) {
      EXPECT_TRUE(eventsFor(url).empty()) << "a URL that does not match was touched";
    }
    fs::remove(dir_ / c.name);
  }
}

TEST_F(PdfHolen, AUrlThatDoesNotMatchIsPassedOverAndTheNextOneWinsWithItsOwnLetterCase) {
  // This file exists and could be read, so it is passed over for its extension alone.
  const auto text = file("a.txt", "kein pdf");
  const auto scan = file("Scan.PDF", kPdf);
  offerUrls({text, scan});
  EXPECT_EQ(fetch(), found(kPdf, "Scan.PDF"));
  EXPECT_TRUE(eventsFor(text).empty());
  EXPECT_EQ(host::urlAccess().count(Kind::start, scan), 1);
}

TEST_F(PdfHolen, TheFirstReadableMatchingUrlWinsAndUnreadableOnesLeaveNoTraceInTheResult) {
  // A directory whose name matches gets past the extension check and fails only when it is read.
  fs::create_directories(dir_ / "ordner.pdf");
  const auto missing = file("fehlt.pdf");
  const auto folder = file("ordner.pdf");
  const auto first = file("erster.pdf", kPdf);
  const auto second = file("zweiter.pdf", kOtherPdf);
  offerUrls({missing, "ftp://127.0.0.1/beleg.pdf", folder, first, second});

  EXPECT_EQ(fetch(), found(kPdf, "erster.pdf"));
  for (const auto& url : {missing, folder}) {
    // The first false says that access was not granted, the second that the read failed. No stop
    // follows, as there is no grant to give back.
    EXPECT_EQ(eventsFor(url), (std::vector<UrlAccessEvent>{{Kind::start, url, false}, {Kind::read, url, false}}));
  }
  EXPECT_TRUE(eventsFor(second).empty()) << "a URL after the winner was opened or given access";
}

TEST_F(PdfHolen, EveryMatchingUrlUnreadableGivesTheEmptyMap) {
  offerUrls({file("fehlt.pdf"), "https://127.0.0.1:1/beleg.pdf", "x-app://beleg/beleg.pdf"});
  EXPECT_EQ(fetch(), PluginResult{});
  // Three URLs with a start and a read each make six, which leaves no room for a stop.
  EXPECT_EQ(host::urlAccess().events().size(), 6u) << "each URL is started and read once";
}

TEST_F(PdfHolen, AReadableEmptyFileGivesTheEmptyTextAndItsName) {
  offerUrls({file("Leer.pdf", "")});
  // An empty base64 text with a name differs from the empty map: the document was read and has no
  // bytes.
  EXPECT_EQ(fetch(), found("", "Leer.pdf"));
}

TEST_F(PdfHolen, ThePercentDecodedLastPathComponentIsTheName) {
  // The returned URL is ignored because file() does not escape the space; the next line writes it
  // as %20.
  file("Mein Beleg.pdf", kPdf);
  offerUrls({"file://" + dir_.string() + "/Mein%20Beleg.pdf"});
  EXPECT_EQ(fetch(), found(kPdf, "Mein Beleg.pdf"));
}

// Access is stopped only when granted: once, right after a failed read, or after the resolve.
TEST_F(PdfHolen, SecurityScopedAccessIsStoppedOnceWhenGrantedAndNeverWhenRefused) {
  struct Case {
    const char* label;
    bool granted;
    bool readable;
    std::vector<Kind> events;
  };
  const Case cases[] = {
      {"granted, readable", true, true, {Kind::start, Kind::read, Kind::stop}},
      {"granted, unreadable", true, false, {Kind::start, Kind::read, Kind::stop}},
      {"refused, readable", false, true, {Kind::start, Kind::read}},
      {"refused, unreadable", false, false, {Kind::start, Kind::read}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    restartAccessRecord();
    const auto url = c.readable ? file("beleg.pdf", kPdf) : file("fehlt.pdf");
    // After an unreadable one, a readable one shows that the stop came before moving on.
    const auto fallback = file("ersatz.pdf", kOtherPdf);
    host::urlAccess().setGranted(url, c.granted);
    offerUrls({url, fallback});

    const auto result = fetch();
    std::vector<Kind> kinds;
    for (const auto& event : eventsFor(url)) kinds.push_back(event.kind);
    EXPECT_EQ(kinds, c.events);
    if (c.readable) {
      EXPECT_EQ(result, found(kPdf, "beleg.pdf"));
      // Everything but the stop happened before the resolve.
      EXPECT_EQ(eventsAtAnswer_, 2u);
    } else {
      EXPECT_EQ(result, found(kOtherPdf, "ersatz.pdf"));
      const auto all = host::urlAccess().events();
      ASSERT_GE(all.size(), kinds.size() + 1);
      EXPECT_EQ(all[kinds.size()].url, fallback) << "something happened between the failed read and the next URL";
    }
    fs::remove(dir_ / "beleg.pdf");
  }
}

TEST_F(PdfHolen, WhateverArgumentsTheCallCarriesTheOutcomeIsTheSame) {
  offerUrls({file("beleg.pdf", kPdf)});
  // The keys repeat those of the answer or offer a URL list of their own, which are the arguments
  // most likely to leak into the result.
  const nlohmann::json argumentSets[] = {
      nlohmann::json::object(),
      {{"name", "anders.pdf"}, {"base64", "AAAA"}},
      {{"urls", {"file:///etc/hostname"}}, {"typ", 7}},
  };
  for (const auto& arguments : argumentSets) {
    SCOPED_TRACE(arguments.dump());
    EXPECT_EQ(fetch(std::make_shared<RecordingCall>(arguments)), found(kPdf, "beleg.pdf"));
  }
}

TEST_F(PdfHolen, RunsToItsEndOnTheCallingThread) {
  offerUrls({file("beleg.pdf", kPdf)});
  auto call = std::make_shared<RecordingCall>();
  std::thread::id caller;
  std::thread worker([&] {
    caller = std::this_thread::get_id();
    plugin_->pdfHolen(call);
  });
  worker.join();
  const auto answers = call->answers();
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_TRUE(answers[0].resolved);
  EXPECT_EQ(answers[0].thread, caller);
}

// The pasteboard is written on the main thread while calls read it on others; each call still
// sees one whole set of contents and answers once.
TEST_F(PdfHolen, ConcurrentCallsWhileThePasteboardChangesEachAnswerOnceWithWholeContents) {
  const auto url = file("beleg.pdf", kPdf);
  std::vector<std::shared_ptr<RecordingCall>> calls;
  for (int i = 0; i < 40; ++i) calls.push_back(std::make_shared<RecordingCall>());
  std::vector<std::thread> callers;
  for (int t = 0; t < 4; ++t) {
    callers.emplace_back([&, t] {
      for (std::size_t i = static_cast<std::size_t>(t); i < calls.size(); i += 4) plugin_->pdfHolen(calls[i]);
    });
  }
  for (int i = 0; i < 40; ++i) {
    if (i % 2 == 0) {
      pasteboard_->setDataForPasteboardType(dataOf(kOtherPdf), UTType::pdf()->identifier());
    } else {
      offerUrls({url});
    }
  }
  for (auto& caller : callers) caller.join();
  const PluginResult allowed[] = {found(kOtherPdf, "beleg.pdf"), found(kPdf, "beleg.pdf"), PluginResult{}};
  for (const auto& call : calls) {
    const auto resolutions = call->resolutions();
    ASSERT_EQ(resolutions.size(), 1u);
    EXPECT_TRUE(call->rejections().empty());
    EXPECT_NE(std::find(std::begin(allowed), std::end(allowed), resolutions[0]), std::end(allowed));
  }
}

TEST_F(PdfHolen, ADocumentTooLargeForMemoryIsAReadThatFailed) {
  // 3000 bytes become 4000 base64 characters, 7000 together against a budget of 4000; the small
  // document needs 36 and 48.
  const std::string large(3000, 'x');
  const auto tooLarge = file("gross.pdf", large);
  const auto small = file("klein.pdf", kPdf);
  // Room for the small one and its text, not for the large one and its text.
  host::setMemoryBudgetForTesting(4000);

  pasteboard_->setDataForPasteboardType(dataOf(large), UTType::pdf()->identifier());
  EXPECT_EQ(fetch(), PluginResult{});

  offerUrls({tooLarge, small});
  // With access granted, the read that fails for lack of memory also has to be followed by a stop,
  // which the count at the end checks.
  host::urlAccess().setGrantedByDefault(true);
  EXPECT_EQ(fetch(), found(kPdf, "klein.pdf"));
  EXPECT_EQ(host::urlAccess().count(Kind::stop, tooLarge), 1);
}

// gtest builds a new fixture for each test, so each one has a server of its own and request counts
// start afresh.
class PdfHolenOverHttp : public PdfHolen {
 protected:
  testsupport::LoopbackHttpServer server_;
};

TEST_F(PdfHolenOverHttp, AServedPdfIsFetchedWithTheNameFromItsPath) {
  server_.route("/belege/Rechnung-42.PDF", {200, kPdf, {{"Content-Type", "application/pdf"}}});
  offerUrls({server_.url("/belege/Rechnung-42.PDF")});
  EXPECT_EQ(fetch(), found(kPdf, "Rechnung-42.PDF"));
}

// The web app gets the document's bytes, not the coding they travelled in.
TEST_F(PdfHolenOverHttp, AGzipServedPdfComesBackDecoded) {
  server_.route("/Beleg.pdf", {200, testsupport::gzipped(kPdf), {{"Content-Encoding", "gzip"}}});
  offerUrls({server_.url("/Beleg.pdf")});
  EXPECT_EQ(fetch(), found(kPdf, "Beleg.pdf"));
}

TEST_F(PdfHolenOverHttp, NotFoundRefusedAndRedirectedAwayArePassedOver) {
  // The redirect leads from http to a local file; it must count as a failed read and not deliver
  // that file's contents.
  server_.route("/weg.pdf", {302, "", {{"Location", "file:///etc/hostname"}}});
  server_.route("/da.pdf", {200, kOtherPdf, {}});
  // Nothing listens on this port, so the connection fails before there is any response.
  const auto refused =
      "http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::unusedPort()) + "/beleg.pdf";
  const auto notFound = server_.url("/fehlt.pdf");
  const auto redirected = server_.url("/weg.pdf");
  offerUrls({refused, notFound, redirected, server_.url("/da.pdf")});

  EXPECT_EQ(fetch(), found(kOtherPdf, "da.pdf"));
  EXPECT_EQ(server_.requestCount("/fehlt.pdf"), 1);
  EXPECT_EQ(server_.requestCount("/weg.pdf"), 1);
  for (const auto& url : {refused, notFound, redirected}) {
    // The server cannot count the refused URL, so the access record shows that each of the three
    // was tried exactly once.
    EXPECT_EQ(host::urlAccess().count(Kind::read, url), 1) << url;
  }
}

TEST_F(PdfHolenOverHttp, OnlyUnreadableServedUrlsGiveTheEmptyMap) {
  offerUrls({server_.url("/fehlt.pdf"),
             "http://127.0.0.1:" + std::to_string(testsupport::LoopbackHttpServer::unusedPort()) + "/x.pdf"});
  EXPECT_EQ(fetch(), PluginResult{});
}

}  // namespace
