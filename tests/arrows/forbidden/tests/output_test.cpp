// Outside app/, plugins/ and platform/: the tests may reach the host.
#include "platform/host/output.h"
