/*
 * Factory methods that build each alarm or event as a new shared object.
 */
#include "platform/eventkit.h"

std::shared_ptr<EKAlarm> EKAlarm::alarmWithRelativeOffset(double offset) { return std::make_shared<EKAlarm>(offset); }

std::shared_ptr<EKEvent> EKEvent::eventWithEventStore(const std::shared_ptr<EKEventStore>& eventStore) {
  return std::make_shared<EKEvent>(eventStore);
}
