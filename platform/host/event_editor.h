// The host's event editor: what is on screen, and the user who ends it. The channel's
// {"user": {"editor": ...}} line and tests end editors through here.
//
// - An editor is open from its presentation until it leaves the screen; its presentation
//   prints the channel's `editorPresented` line, its dismissal `editorDismissed`.
// - Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/eventkitui.h"

namespace host {

class Channel;

// The editors on screen, the top-most last.
std::vector<std::shared_ptr<EKEventEditViewController>> openEventEditors();

// The user ends the top-most open editor with that action; its delegate hears of it before this
// returns. false, and nothing happens, when no editor is open.
bool endTopEventEditor(EKEventEditViewAction action);

// The channel's "user" line: {"editor": "save" | "cancel" | "delete" | <integer action code>}.
void handleUserLine(Channel& channel, const nlohmann::json& value, std::size_t line);

}  // namespace host
