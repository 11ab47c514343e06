/*
 * Starts the application through UIApplicationMain, naming the delegate class by its string and
 * leaving the application class unset.
 */
#include <optional>
#include <string>

#include "app/app_delegate.h"
#include "platform/foundation.h"
#include "platform/uikit.h"

int main(int argc, char* argv[]) {
  std::string appDelegateClassName = NSStringFromClass(objc::classOf<AppDelegate>());
  UIApplicationMain(argc, argv, std::nullopt, appDelegateClassName);
  return 0;
}
