/*
 * Plays the system's part towards the app: a one-member object names the event, and its string
 * goes to the scene's delegate as an opened URL or a user activity.
 */
#include <memory>
#include <string>

#include "platform/foundation.h"
#include "platform/host/channel/channel.h"
#include "platform/host/channel/lines.h"
#include "platform/uikit.h"

namespace host {

void handleSystemLine(Channel& channel, const nlohmann::json& value, std::size_t number) {
  const auto& scene = channel.context().scene;
  // Exactly one member is needed: begin() below may not be dereferenced on an empty object, and
  // with two members one would be dropped unseen.
  if (!value.is_object() || value.size() != 1) {
    channel.error("\"system\" takes an object with one of \"openURL\" or \"continueUserActivity\"", number);
    return;
  }
  // The key and value are read off the object's own iterator: an items() proxy would be a
  // temporary, gone before they are used.
  const std::string kind = value.begin().key();
  const nlohmann::json& argument = value.begin().value();
  // Tested before the kind is known, so {"foo": 1} is told that "foo" takes a string, and {"foo":
  // "a"} that "foo" is unknown.
  if (!argument.is_string()) {
    channel.error("\"system\": \"" + kind + "\" takes a string", number);
    return;
  }
  const auto& text = argument.get_ref<const std::string&>();
  if (kind == "openURL") {
    auto url = NSURL::URLWithString(text);
    if (!url) {
      channel.error("\"system\": \"openURL\" takes a URL", number);
      return;
    }
    // Without a scene or delegate the event is dropped with no error; a malformed URL has been
    // reported by then either way.
    if (scene && scene->delegate()) {
      scene->delegate()->sceneOpenURLContexts(scene, {std::make_shared<UIOpenURLContext>(url)});
    }
  } else if (kind == "continueUserActivity") {
    if (scene && scene->delegate()) {
      scene->delegate()->sceneContinueUserActivity(scene, std::make_shared<NSUserActivity>(text));
    }
  } else {
    channel.error("\"system\" knows no \"" + kind + "\"", number);
  }
}

}  // namespace host
