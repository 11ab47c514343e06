// The host's side of UIApplication::sharedApplication: UIApplicationMain sets the one
// application of the process while it runs, and clears it at the end.
#pragma once

#include <memory>

#include "platform/uikit.h"

namespace host {

void setSharedApplication(const std::shared_ptr<UIApplication>& application);

}  // namespace host
