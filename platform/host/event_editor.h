// The host's event editor: what is on screen, and the user who ends it. The channel's `user`
// line and tests end editors through here; an observer hears each editor come and go.
//
// - An editor is open from its presentation until it leaves the screen.
// - The observer hears of a presentation once the editor is on screen, and of a dismissal once
//   it has left; it is told, never asked, and nothing here writes a line of its own.
// - Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/eventkitui.h"

namespace host {

struct EditorChange {
  enum class Kind { presented, dismissed };
  Kind kind;
  std::shared_ptr<EKEventEditViewController> editor;
};

// The editors on screen, the top-most last.
std::vector<std::shared_ptr<EKEventEditViewController>> openEventEditors();

// The user ends the top-most open editor with that action; its delegate hears of it before this
// returns. false, and nothing happens, when no editor is open.
bool endTopEventEditor(EKEventEditViewAction action);

// One observer at a time; nullptr stops the telling.
void setEventEditorObserver(std::function<void(const EditorChange&)> observer);

}  // namespace host
