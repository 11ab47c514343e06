/*
 * Translates the user's choice in an event editor into an action code and ends the top-most open
 * editor with it. The choice is checked in full first, so a malformed line never reaches an
 * editor.
 */
#include <cstdint>
#include <limits>

#include "platform/eventkitui.h"
#include "platform/host/channel/channel.h"
#include "platform/host/channel/lines.h"
#include "platform/host/event_editor.h"

namespace host {

void handleUserLine(Channel& channel, const nlohmann::json& value, std::size_t number) {
  constexpr const char* shape = "\"user\" takes {\"editor\": \"save\" | \"cancel\" | \"delete\" | <integer>}";
  if (!value.is_object() || value.size() != 1 || !value.contains("editor")) {
    channel.error(shape, number);
    return;
  }
  const nlohmann::json& choice = value.at("editor");
  EKEventEditViewAction action = 0;
  if (choice == "save") {
    action = EKEventEditViewActionSaved;
  } else if (choice == "cancel") {
    action = EKEventEditViewActionCanceled;
  } else if (choice == "delete") {
    action = EKEventEditViewActionDeleted;
  } else if (choice.is_number_integer() &&
             (choice.is_number_unsigned() ? choice.get<uint64_t>() <= uint64_t{std::numeric_limits<int64_t>::max()}
                                          : true)) {
    // An unsigned value above the int64 maximum, such as 9223372036854775808, would turn negative
    // in this conversion, so the test above sends it to the error. Negative integers are stored
    // signed and always fit; 1.0 is a float and is refused.
    action = choice.get<int64_t>();
  } else {
    channel.error(shape, number);
    return;
  }
  if (!endTopEventEditor(action)) {
    channel.error("no event editor is open", number);
  }
}

}  // namespace host
