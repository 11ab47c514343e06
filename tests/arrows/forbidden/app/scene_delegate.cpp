#include "app/scene_delegate.h"

#include "platform/host/output.h"
#include "platform/uikit.h"
