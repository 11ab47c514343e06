// Lines CMake would split or join if they were read as a list: a[0]; "\\" and a trailing \
static const char* escaped[2] = {"\\", "[;]"};

#include "plugins/calendar/kalender_termin_plugin.h"
#include "platform/host/output.h"
#include "app/app_delegate.h"
#include "plugins/clipboard/beleg_zwischenablage_plugin.h"
