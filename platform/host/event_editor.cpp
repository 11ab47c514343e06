/*
 * Keeps the list of event editors on screen and tells one observer of each change. The
 * controller's appear and disappear callbacks, defined at the end, maintain the list; ending an
 * editor only notifies its delegate, and the editor stays listed until it disappears. List and
 * observer are shared without a lock, so they belong to the main thread.
 */
#include "platform/host/event_editor.h"

#include <algorithm>

#include "platform/dispatch.h"
#include "platform/eventkitui.h"

namespace host {
namespace {

// In order of appearance, the latest last. The pointers are weak, so being listed does not keep an
// editor alive.
std::vector<std::weak_ptr<EKEventEditViewController>>& onScreen() {
  static std::vector<std::weak_ptr<EKEventEditViewController>> editors;
  return editors;
}

std::function<void(const EditorChange&)>& observer() {
  static std::function<void(const EditorChange&)> current;
  return current;
}

// With no observer set, the change is dropped, not stored for a later one.
void tell(EditorChange::Kind kind, std::shared_ptr<EKEventEditViewController> editor) {
  if (observer()) {
    observer()(EditorChange{kind, std::move(editor)});
  }
}

}  // namespace

std::vector<std::shared_ptr<EKEventEditViewController>> openEventEditors() {
  dispatch::assertQueue(dispatch::mainQueue());
  std::vector<std::shared_ptr<EKEventEditViewController>> open;
  for (const auto& weak : onScreen()) {
    // An editor destroyed without disappearing is skipped here; its entry goes at the next
    // disappearance.
    if (auto editor = weak.lock()) open.push_back(std::move(editor));
  }
  return open;
}

bool endTopEventEditor(EKEventEditViewAction action) {
  auto open = openEventEditors();
  if (open.empty()) return false;
  // A strong reference, so the editor outlives the delegate's call even if the delegate dismisses
  // it.
  std::shared_ptr<EKEventEditViewController> editor = open.back();
  if (auto delegate = editor->editViewDelegate()) {
    delegate->eventEditViewControllerDidCompleteWithAction(editor, action);
  }
  // True means that an editor was open, even if it had no delegate to tell.
  return true;
}

void setEventEditorObserver(std::function<void(const EditorChange&)> changed) {
  dispatch::assertQueue(dispatch::mainQueue());
  observer() = std::move(changed);
}

}  // namespace host

void EKEventEditViewController::viewDidAppear(bool /*animated*/) {
  dispatch::assertQueue(dispatch::mainQueue());
  auto self = std::static_pointer_cast<EKEventEditViewController>(shared_from_this());
  // Listed before the observer is told, so an observer that asks for the open editors finds this
  // one.
  host::onScreen().push_back(self);
  host::tell(host::EditorChange::Kind::presented, std::move(self));
}

void EKEventEditViewController::viewDidDisappear(bool /*animated*/) {
  dispatch::assertQueue(dispatch::mainQueue());
  auto& editors = host::onScreen();
  // Drops each entry for this editor along with those whose editor is gone, and does so before
  // telling the observer, who then no longer finds it open.
  editors.erase(std::remove_if(editors.begin(), editors.end(),
                               [this](const auto& weak) {
                                 auto editor = weak.lock();
                                 return !editor || editor.get() == this;
                               }),
                editors.end());
  host::tell(host::EditorChange::Kind::dismissed,
             std::static_pointer_cast<EKEventEditViewController>(shared_from_this()));
}
