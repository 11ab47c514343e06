// Foundation's dates: a point in time, date components, the Gregorian calendar and the current
// time zone.
//
// - `NSDate` is immutable: seconds since 1970-01-01T00:00:00Z, as a double.
// - `NSDateComponents` holds the year, month and day as given, unchecked; month 1 is January.
//   The components that the system does not use are not modelled and count as unset.
// - A calendar is lenient: components beyond their usual range carry over (2025-02-30 is
//   2025-03-02, 2025-13-01 is 2026-01-01, 0-0-0 is 30 November of year -1).
// - `dateFromComponents` gives exactly the date that this arithmetic gives, at the start of the
//   day in the calendar's time zone, or nullptr where the calendar cannot represent it; never a
//   date that wrapped around.
// - `NSTimeZone::systemTimeZone` reads the platform's current zone anew at every call.
// - Every object here may be made and used on any thread; a calendar is not shared between
//   threads while its time zone is being set.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/objc.h"

class NSDate : public NSObject {
 public:
  explicit NSDate(double timeIntervalSince1970) : timeIntervalSince1970_(timeIntervalSince1970) {}
  static std::shared_ptr<NSDate> dateWithTimeIntervalSince1970(double seconds) {
    return std::make_shared<NSDate>(seconds);
  }
  double timeIntervalSince1970() const { return timeIntervalSince1970_; }

 private:
  double timeIntervalSince1970_;
};

class NSDateComponents : public NSObject {
 public:
  const std::optional<int64_t>& year() const { return year_; }
  const std::optional<int64_t>& month() const { return month_; }
  const std::optional<int64_t>& day() const { return day_; }
  void setYear(int64_t year) { year_ = year; }
  void setMonth(int64_t month) { month_ = month; }
  void setDay(int64_t day) { day_ = day; }

 private:
  std::optional<int64_t> year_;
  std::optional<int64_t> month_;
  std::optional<int64_t> day_;
};

class NSTimeZone : public NSObject {
 public:
  struct Zone;  // what the platform knows of the zone; opaque outside the platform
  explicit NSTimeZone(std::shared_ptr<const Zone> zone) : zone_(std::move(zone)) {}

  // The zone the platform reports as current at this moment.
  static std::shared_ptr<NSTimeZone> systemTimeZone();
  // The zone of that identifier ("Europe/Berlin"), or nullptr when the platform knows none.
  static std::shared_ptr<NSTimeZone> timeZoneWithName(const std::string& name);

  std::string name() const;
  // The zone's offset from UTC at that point in time, in seconds.
  int64_t secondsFromGMTForDate(const NSDate& date) const;
  const std::shared_ptr<const Zone>& zone() const { return zone_; }

 private:
  std::shared_ptr<const Zone> zone_;
};

using NSCalendarIdentifier = std::string;
inline const NSCalendarIdentifier NSCalendarIdentifierGregorian = "gregorian";

class NSCalendar : public NSObject {
 public:
  // A new calendar for that identifier, in the current time zone; nullptr for an identifier
  // the platform does not offer (only the Gregorian one here).
  static std::shared_ptr<NSCalendar> calendarWithIdentifier(const NSCalendarIdentifier& identifier);

  explicit NSCalendar(std::shared_ptr<NSTimeZone> timeZone) : timeZone_(std::move(timeZone)) {}

  const std::shared_ptr<NSTimeZone>& timeZone() const { return timeZone_; }
  void setTimeZone(std::shared_ptr<NSTimeZone> timeZone) { timeZone_ = std::move(timeZone); }

  // The start of the day that the year, month and day name; nullptr when one of them is unset
  // or the calendar cannot represent the day.
  std::shared_ptr<NSDate> dateFromComponents(const NSDateComponents& components) const;

 private:
  std::shared_ptr<NSTimeZone> timeZone_;
};
