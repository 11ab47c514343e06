// EventKitUI as the system uses it: the system's event editor and its delegate.
//
// - The editor holds its delegate weakly, as UIKit does; a delegate that is gone hears nothing.
// - When the user ends the editor, it reports that once to its delegate, on the main thread,
//   with the action code; it stays on screen until it is asked to dismiss.
// - Used on the main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/eventkit.h"
#include "platform/uikit.h"

using EKEventEditViewAction = int64_t;
inline constexpr EKEventEditViewAction EKEventEditViewActionCanceled = 0;
inline constexpr EKEventEditViewAction EKEventEditViewActionSaved = 1;
inline constexpr EKEventEditViewAction EKEventEditViewActionDeleted = 2;

class EKEventEditViewController;

class EKEventEditViewDelegate {
 public:
  virtual ~EKEventEditViewDelegate() = default;
  virtual void eventEditViewControllerDidCompleteWithAction(const std::shared_ptr<EKEventEditViewController>& controller,
                                                            EKEventEditViewAction action) = 0;
};

class EKEventEditViewController : public UIViewController {
 public:
  EKEventEditViewController() = default;

  const std::shared_ptr<EKEvent>& event() const { return event_; }
  void setEvent(std::shared_ptr<EKEvent> event) { event_ = std::move(event); }
  const std::shared_ptr<EKEventStore>& eventStore() const { return eventStore_; }
  void setEventStore(std::shared_ptr<EKEventStore> eventStore) { eventStore_ = std::move(eventStore); }
  std::shared_ptr<EKEventEditViewDelegate> editViewDelegate() const { return editViewDelegate_.lock(); }
  void setEditViewDelegate(std::weak_ptr<EKEventEditViewDelegate> delegate) { editViewDelegate_ = std::move(delegate); }

 protected:
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  std::shared_ptr<EKEvent> event_;
  std::shared_ptr<EKEventStore> eventStore_;
  std::weak_ptr<EKEventEditViewDelegate> editViewDelegate_;
};
