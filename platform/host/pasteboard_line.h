// The channel's "pasteboard" line: the user copies something, and the general pasteboard's
// contents are replaced whole.
//
//   {"pasteboard": {"pdf": "<base64>"}}                      PDF data
//   {"pasteboard": {"pdfFile": "examples/beleg.pdf"}}        PDF data read from a file
//   {"pasteboard": {"urls": ["beleg.pdf", "https://..."]}}    URLs, in order
//   {"pasteboard": {}}                                        empties it
//
// - Each key is optional; "pdf" and "pdfFile" exclude each other. With data and URLs both, the
//   data is the first item and each URL an item after it.
// - A relative path or URL reference is taken from the script's directory.
// - Bad input (unknown key, bad base64, unreadable file, a text that is no URL) is the channel's
//   error line, and the pasteboard keeps what it held.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace host {

class Channel;

void handlePasteboardLine(Channel& channel, const nlohmann::json& value, std::size_t line);

}  // namespace host
