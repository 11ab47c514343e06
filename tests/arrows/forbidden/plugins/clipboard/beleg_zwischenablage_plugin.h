#pragma once

#  include "../calendar/kalender_termin_plugin.h"
