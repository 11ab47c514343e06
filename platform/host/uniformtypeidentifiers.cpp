/*
 * Gives every caller the same PDF type object, made on first use.
 */
#include "platform/uniformtypeidentifiers.h"

std::shared_ptr<UTType> UTType::pdf() {
  static const auto type = std::make_shared<UTType>("com.adobe.pdf");
  return type;
}
