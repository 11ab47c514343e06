#include "platform/host/channel/channel.h"

#include <exception>

#include "platform/dispatch.h"
#include "platform/host/channel/lines.h"
#include "platform/host/main_queue.h"

namespace host {
namespace {

bool skipped(std::string_view text) {
  auto first = text.find_first_not_of(" \t\r");
  return first == std::string_view::npos || text[first] == '#';
}

}  // namespace

Channel::Channel(Context context, ChannelWriter& writer) : context_(std::move(context)), writer_(writer) {
  dispatch::assertQueue(dispatch::mainQueue());
  handlers_.emplace("system", handleSystemLine);
  handlers_.emplace("user", handleUserLine);
  handlers_.emplace("pasteboard", handlePasteboardLine);
  if (context_.runtime) {
    context_.runtime->setCallSink(writer_.answers());
  }
}

Channel::~Channel() {
  if (context_.runtime) {
    context_.runtime->setCallSink(nullptr);
  }
}

void Channel::run(std::istream& input) {
  dispatch::assertQueue(dispatch::mainQueue());
  std::size_t number = 0;
  for (std::string text; std::getline(input, text);) {
    handleLine(text, ++number);
    // Answers that cannot be delivered are not worth working for; the app reports the failure.
    if (writer_.failure()) {
      return;
    }
  }
}

void Channel::handleLine(std::string_view text, std::size_t line) {
  dispatch::assertQueue(dispatch::mainQueue());
  if (!text.empty() && text.back() == '\r') {
    text.remove_suffix(1);
  }
  if (skipped(text)) {
    return;
  }
  // JSON allows no raw NUL anywhere, but the library's reader takes one for the end of its input
  // and would run the line's first part as if it were all.
  if (text.find('\0') != std::string_view::npos) {
    error("not JSON", line);
    return;
  }
  // The reader itself keeps its own stack, but much that handles a value recurses; a line is
  // refused before any of it sees a nesting it could not carry.
  bool tooDeep = false;
  auto object = nlohmann::json::parse(
      text,
      [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json& /*parsed*/) {
        const bool opens =
            event == nlohmann::json::parse_event_t::object_start || event == nlohmann::json::parse_event_t::array_start;
        if (opens && depth >= static_cast<int>(kDeepestNesting)) {
          tooDeep = true;
          return false;  // what lies deeper is read past and not kept
        }
        return true;
      },
      false);
  if (tooDeep) {
    error("nested deeper than " + std::to_string(kDeepestNesting) + " levels", line);
    return;
  }
  if (object.is_discarded()) {
    error("not JSON", line);
    return;
  }
  if (!object.is_object()) {
    error("not a JSON object", line);
    return;
  }
  try {
    if (object.contains("plugin") || object.contains("method") || object.contains("id")) {
      handleCallLine(*this, object, line);
    } else if (object.size() == 1 && handlers_.count(object.begin().key()) != 0) {
      handlers_.find(object.begin().key())->second(*this, object.begin().value(), line);
    } else {
      error("not a call, and no kind of line the channel knows", line);
    }
  } catch (const std::exception& failure) {
    error(std::string("could not be handled: ") + failure.what(), line);
  }
  settle();
}

void Channel::error(const std::string& message, std::size_t number) { writer_.badLine(message, number); }

void Channel::settle() {
  for (;;) {
    if (context_.runtime) {
      context_.runtime->waitIdle();
    }
    if (drainMainQueue() == 0) {
      return;
    }
  }
}

}  // namespace host
