// EventKit as the system uses it: an event store, events of a store, and relative alarms.
//
// - Making an event store asks the user nothing and requests no calendar access.
// - An event belongs to the store it was made for; it refers to the store weakly, so an event
//   never keeps a store alive.
// - An event holds exactly what was set on it; nothing is saved until the user saves it in the
//   event editor.
// - An event is made and filled on one thread and may then be handed to another (the main
//   queue); it is not shared between threads while it is being changed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation_calendar.h"
#include "platform/objc.h"

class EKEventStore : public NSObject {
 public:
  EKEventStore() = default;
};

class EKAlarm : public NSObject {
 public:
  explicit EKAlarm(double relativeOffset) : relativeOffset_(relativeOffset) {}
  // An alarm that fires that many seconds after the event's start (before it, when negative).
  static std::shared_ptr<EKAlarm> alarmWithRelativeOffset(double offset);
  double relativeOffset() const { return relativeOffset_; }

 private:
  double relativeOffset_;
};

class EKEvent : public NSObject {
 public:
  explicit EKEvent(const std::shared_ptr<EKEventStore>& eventStore) : eventStore_(eventStore) {}
  static std::shared_ptr<EKEvent> eventWithEventStore(const std::shared_ptr<EKEventStore>& eventStore);

  std::shared_ptr<EKEventStore> eventStore() const { return eventStore_.lock(); }

  const std::optional<std::string>& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  bool isAllDay() const { return allDay_; }
  void setAllDay(bool allDay) { allDay_ = allDay; }
  const std::shared_ptr<NSDate>& startDate() const { return startDate_; }
  void setStartDate(std::shared_ptr<NSDate> date) { startDate_ = std::move(date); }
  const std::shared_ptr<NSDate>& endDate() const { return endDate_; }
  void setEndDate(std::shared_ptr<NSDate> date) { endDate_ = std::move(date); }
  const std::optional<std::string>& location() const { return location_; }
  void setLocation(std::string location) { location_ = std::move(location); }
  const std::optional<std::string>& notes() const { return notes_; }
  void setNotes(std::string notes) { notes_ = std::move(notes); }
  const std::vector<std::shared_ptr<EKAlarm>>& alarms() const { return alarms_; }
  void addAlarm(std::shared_ptr<EKAlarm> alarm) { alarms_.push_back(std::move(alarm)); }

 private:
  std::weak_ptr<EKEventStore> eventStore_;
  std::optional<std::string> title_;
  bool allDay_ = false;
  std::shared_ptr<NSDate> startDate_;
  std::shared_ptr<NSDate> endDate_;
  std::optional<std::string> location_;
  std::optional<std::string> notes_;
  std::vector<std::shared_ptr<EKAlarm>> alarms_;
};
