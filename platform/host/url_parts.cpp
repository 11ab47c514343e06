/*
 * Splits, resolves and names URLs and paths, leaving URL grammar to libcurl. parseUrl accepts only
 * absolute URLs, and resolveUrlReference uses it twice: to spot a reference that needs no
 * resolving, and to check the one it built. The path helpers work on plain path text and never
 * look at a scheme or host.
 */
#include "platform/host/url_parts.h"

#include <memory>

#include <curl/curl.h>

namespace host {
namespace {

struct UrlHandleDeleter {
  void operator()(CURLU* handle) const noexcept { curl_url_cleanup(handle); }
};
struct CurlStringDeleter {
  void operator()(char* text) const noexcept { curl_free(text); }
};
using CurlString = std::unique_ptr<char, CurlStringDeleter>;

// Gives nullopt when the part is missing or cannot be decoded. The string is owned before the
// result is checked, so libcurl's memory is freed on every path.
std::optional<std::string> part(CURLU* handle, CURLUPart which, unsigned flags) {
  char* raw = nullptr;
  const CURLUcode rc = curl_url_get(handle, which, &raw, flags);
  CurlString owned(raw);
  if (rc != CURLUE_OK || !owned) return std::nullopt;
  return std::string(owned.get());
}

// Stops at one character, so "a/b//" becomes "a/b" but "//" becomes "/" and not an empty path.
std::string_view trimTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::optional<UrlParts> parseUrl(std::string_view url) {
  std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
  if (!handle) return std::nullopt;
  // libcurl wants a NUL-terminated string, and an embedded NUL would cut the
  // URL short without telling us.
  const std::string text(url);
  if (text.find('\0') != std::string::npos) return std::nullopt;
  if (curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  UrlParts parts;
  auto scheme = part(handle.get(), CURLUPART_SCHEME, 0);
  // libcurl refuses to decode a path that holds control bytes, so a URL with "%00" or "%0A" in its
  // path is rejected as a whole.
  auto path = part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE);
  if (!scheme || !path) return std::nullopt;
  parts.scheme = std::move(*scheme);
  parts.path = std::move(*path);
  parts.host = part(handle.get(), CURLUPART_HOST, 0).value_or(std::string());
  return parts;
}

std::optional<std::string> resolveUrlReference(std::string_view reference, const std::string& directory) {
  if (parseUrl(reference)) return std::string(reference);
  const std::string text(reference);
  if (text.empty() || text.find('\0') != std::string::npos || directory.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  std::unique_ptr<CURLU, UrlHandleDeleter> handle(curl_url());
  if (!handle) return std::nullopt;
  // The closing slash marks the directory as a directory. Against "/docs", "beleg.pdf" would
  // replace the last segment and give "/beleg.pdf"; against "/docs/" it gives "/docs/beleg.pdf".
  // An empty directory becomes "/".
  const std::string base = directory.empty() || directory.back() != '/' ? directory + "/" : directory;
  // Order matters: scheme and path build the base first, and setting a relative URL on that handle
  // then resolves against it. The base is encoded because a directory name may hold a space or
  // "?".
  if (curl_url_set(handle.get(), CURLUPART_SCHEME, "file", 0) != CURLUE_OK ||
      curl_url_set(handle.get(), CURLUPART_PATH, base.c_str(), CURLU_URLENCODE) != CURLUE_OK ||
      curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::nullopt;
  }
  auto resolved = part(handle.get(), CURLUPART_URL, 0);
  if (!resolved || !parseUrl(*resolved)) return std::nullopt;
  return resolved;
}

std::string lastPathComponent(std::string_view path) {
  const std::string_view trimmed = trimTrailingSlashes(path);
  // Without this case the text after the last slash would be empty for "/".
  if (trimmed == "/") return std::string(trimmed);
  const auto slash = trimmed.rfind('/');
  return std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1));
}

std::string pathExtension(std::string_view path) {
  const std::string name = lastPathComponent(path);
  const auto dot = name.rfind('.');
  // Only the last component counts, so "/x.d/name" has no extension. A name ending in its dot,
  // such as "beleg.", also gives an empty one.
  if (dot == std::string::npos || dot == 0) return {};
  return name.substr(dot + 1);
}

}  // namespace host
