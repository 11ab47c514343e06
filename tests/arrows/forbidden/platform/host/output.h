#pragma once

#include "platform/uikit.h"
#include "platform/host/output_sink.h"
