/*
 * Turns one "pasteboard" value into a list of pasteboard items and hands the list to the general
 * pasteboard. Every check comes before the single setItems call at the end, so a refused line
 * reports its error with its number and leaves the pasteboard untouched.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/base64.h"
#include "platform/host/channel/channel.h"
#include "platform/host/channel/lines.h"
#include "platform/host/url_parts.h"
#include "platform/host/url_reading.h"
#include "platform/uikit.h"
#include "platform/uniformtypeidentifiers.h"

namespace host {
namespace {

// Takes the buffer over: the bytes are moved into the NSData, not copied.
std::shared_ptr<NSData> toData(ByteBuffer buffer) {
  return std::make_shared<NSData>(std::move(buffer.bytes), buffer.size);
}

}  // namespace

void handlePasteboardLine(Channel& channel, const nlohmann::json& value, std::size_t number) {
  if (!value.is_object()) {
    channel.error("\"pasteboard\" takes an object with \"pdf\", \"pdfFile\" or \"urls\"", number);
    return;
  }
  // A misspelt key is refused here rather than silently ignored by the lookups below.
  for (const auto& [key, member] : value.items()) {
    if (key != "pdf" && key != "pdfFile" && key != "urls") {
      channel.error("\"pasteboard\" knows no \"" + key + "\"", number);
      return;
    }
  }
  const auto pdf = value.find("pdf");
  const auto pdfFile = value.find("pdfFile");
  const auto urls = value.find("urls");
  if (pdf != value.end() && pdfFile != value.end()) {
    channel.error("\"pasteboard\" takes \"pdf\" or \"pdfFile\", not both", number);
    return;
  }
  const std::filesystem::path& directory = channel.context().scriptDirectory;

  std::vector<UIPasteboard::Item> items;
  if (pdf != value.end()) {
    // Text that is not base64 and a value that is no string both end as nullopt, so get_ref never
    // meets a wrong type, which would throw.
    auto bytes = pdf->is_string() ? decodeBase64(pdf->get_ref<const std::string&>()) : std::nullopt;
    if (!bytes) {
      channel.error("\"pasteboard\": \"pdf\" takes base64 text", number);
      return;
    }
    items.push_back({{{UTType::pdf()->identifier(), toData(std::move(*bytes))}}, nullptr});
  }
  if (pdfFile != value.end()) {
    if (!pdfFile->is_string()) {
      channel.error("\"pasteboard\": \"pdfFile\" takes a path", number);
      return;
    }
    // A relative path is taken from the script's directory; an absolute one replaces that
    // directory, as path's operator/ does.
    const std::filesystem::path path = directory / pdfFile->get_ref<const std::string&>();
    auto read = readFileContents(path.string());
    if (!read.contents) {
      channel.error("\"pasteboard\": cannot read \"" + pdfFile->get_ref<const std::string&>() + "\": " + read.error,
                    number);
      return;
    }
    items.push_back({{{UTType::pdf()->identifier(), toData(std::move(*read.contents))}}, nullptr});
  }
  if (urls != value.end()) {
    if (!urls->is_array()) {
      channel.error("\"pasteboard\": \"urls\" takes a list of URLs", number);
      return;
    }
    // One bad entry refuses the whole line, even when a PDF and earlier URLs were already
    // collected.
    for (const auto& entry : *urls) {
      auto resolved = entry.is_string() ? resolveUrlReference(entry.get_ref<const std::string&>(), directory.string())
                                        : std::nullopt;
      auto url = resolved ? NSURL::URLWithString(*resolved) : nullptr;
      if (!url) {
        channel.error("\"pasteboard\": \"urls\" takes a list of URLs", number);
        return;
      }
      items.push_back({{}, std::move(url)});
    }
  }
  // The PDF item, if there is one, comes first, then the URLs in the order listed. An empty object
  // or an empty "urls" list passes every check and sets an empty list.
  UIPasteboard::generalPasteboard()->setItems(std::move(items));
}

}  // namespace host
