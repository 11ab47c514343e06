#pragma once

// The parts of a URL that Foundation's NSURL reports, taken from libcurl's URL
// parser.
//
// - parseUrl accepts what libcurl accepts as an absolute URL, of any scheme,
//   and gives its scheme (lower-case) and its percent-decoded path.
// - lastPathComponent and pathExtension follow Foundation: a trailing "/" is
//   ignored, "/" alone is its own last component, a name that starts with its
//   only dot (".pdf") has no extension, and "a.pdf.zip" has the extension "zip".

#include <optional>
#include <string>
#include <string_view>

namespace host {

struct UrlParts {
  std::string scheme;
  std::string host;
  std::string path;  // percent-decoded
};

std::optional<UrlParts> parseUrl(std::string_view url);

// An absolute URL as it stands, or a relative reference ("beleg.pdf", "../x/Scan.PDF") resolved
// against the file URL of `directory`; absent when neither works.
std::optional<std::string> resolveUrlReference(std::string_view reference, const std::string& directory);

std::string lastPathComponent(std::string_view path);
std::string pathExtension(std::string_view path);

}  // namespace host
