// Stopping the program at once, as Swift's fatalError and a failed NSAssert do on iOS: for
// states that no input can reach, where going on would hand out something broken.
//
// - The message goes to standard error, then the program aborts; nothing is unwound.
#pragma once

#include <string_view>

[[noreturn]] void fatalError(std::string_view message);
