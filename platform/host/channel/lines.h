// The handlers of the channel's kinds of input line, one file each. Each gets the value under
// its key (a call gets the whole line) and reports input it does not allow with the channel's
// error line.
//
//   {"id": 7, "plugin": "...", "method": "...", "args": {...}}   call_line.cpp: the web app calls
//   {"system": {"openURL": "<url>"}}                             system_line.cpp: the system
//   {"system": {"continueUserActivity": "<activity type>"}}        opens a URL, or hands on an activity
//   {"user": {"editor": "save" | "cancel" | "delete" | <code>}}   user_line.cpp: the user ends the
//                                                                  top-most event editor
//   {"pasteboard": {"pdf": "<base64>"}}                          pasteboard_line.cpp: the user
//   {"pasteboard": {"pdfFile": "examples/beleg.pdf"}}              copies, and the general
//   {"pasteboard": {"urls": ["beleg.pdf", "https://..."]}}         pasteboard's contents are
//   {"pasteboard": {}}                                             replaced whole
//
// The pasteboard line: each key is optional; "pdf" and "pdfFile" exclude each other. With data
// and URLs both, the data is the first item and each URL an item after it. A relative path or
// URL reference is taken from the script's directory. Bad input (unknown key, bad base64, an
// unreadable file, a text that is no URL) leaves the pasteboard as it was.
#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

namespace host {

class Channel;

// The line's object itself; its "args" are moved to the call, not copied.
void handleCallLine(Channel& channel, nlohmann::json& line, std::size_t number);
void handleSystemLine(Channel& channel, const nlohmann::json& value, std::size_t number);
void handleUserLine(Channel& channel, const nlohmann::json& value, std::size_t number);
void handlePasteboardLine(Channel& channel, const nlohmann::json& value, std::size_t number);

}  // namespace host
