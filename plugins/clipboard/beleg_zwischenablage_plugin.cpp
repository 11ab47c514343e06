#include "plugins/clipboard/beleg_zwischenablage_plugin.h"

#include <optional>

#include "platform/fatal.h"
#include "platform/foundation.h"
#include "platform/uikit.h"
#include "platform/uniformtypeidentifiers.h"

PLATFORM_CLASS(BelegZwischenablagePlugin, pdfHolen);

namespace {

// The method table is made from fixed texts, so a runtime that yields no descriptor is broken;
// an instance with a hole in its table must never reach it.
std::vector<std::shared_ptr<PluginMethod>> methodTable() {
  auto method = PluginMethod::make("pdfHolen", PluginReturnPromise);
  if (!method) {
    fatalError("BelegZwischenablagePlugin: the runtime made no method descriptor for pdfHolen");
  }
  return {std::move(method)};
}

// No character outside ASCII lower-cases to "p", "d" or "f", so ASCII folding decides the
// comparison exactly as full Unicode lower-casing would.
bool isPdfExtension(const std::string& extension) {
  if (extension.size() != 3) {
    return false;
  }
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(extension[0]) == 'p' && lower(extension[1]) == 'd' && lower(extension[2]) == 'f';
}

}  // namespace

BelegZwischenablagePlugin::BelegZwischenablagePlugin() : pluginMethods_(methodTable()) {}

BelegZwischenablagePlugin::BelegZwischenablagePlugin(std::shared_ptr<Bridge> bridge, std::string pluginId,
                                                     std::string pluginName)
    : Plugin(std::move(bridge), std::move(pluginId), std::move(pluginName)), pluginMethods_(methodTable()) {}

void BelegZwischenablagePlugin::pdfHolen(std::shared_ptr<PluginCall> call) {
  if (!call) {
    return;
  }
  // Held until the call is resolved.
  const std::shared_ptr<UIPasteboard> pasteboard = UIPasteboard::generalPasteboard();

  if (const auto data = pasteboard->dataForPasteboardType(UTType::pdf()->identifier())) {
    auto text = data->base64EncodedStringWithOptions(0);
    if (!text) {
      // Too large to be held with its text: nothing the web app can be given.
      call->resolve({});
      return;
    }
    PluginResult result;
    result.emplace("base64", std::move(*text));
    result.emplace("name", "beleg.pdf");
    call->resolve(std::move(result));
    return;
  }

  const auto urls = pasteboard->URLs().value_or(std::vector<std::shared_ptr<NSURL>>{});
  for (const auto& url : urls) {
    if (!url || !isPdfExtension(url->pathExtension())) {
      continue;
    }
    const bool granted = url->startAccessingSecurityScopedResource();
    std::shared_ptr<NSError> error;
    std::optional<std::string> text;
    if (auto contents = NSData::dataWithContentsOfURLOptionsError(url, 0, &error)) {
      text = contents->base64EncodedStringWithOptions(0);
      // `contents` goes here, so the bytes and their text are held together only while encoding.
    }
    if (!text) {
      if (granted) {
        url->stopAccessingSecurityScopedResource();
      }
      continue;
    }
    PluginResult result;
    result.emplace("base64", std::move(*text));
    result.emplace("name", url->lastPathComponent());
    call->resolve(std::move(result));
    if (granted) {
      url->stopAccessingSecurityScopedResource();
    }
    return;
  }
  call->resolve({});
}
