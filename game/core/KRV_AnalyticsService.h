#pragma once

// Kept where the run flow first had it; the service itself lives in game/services.
#include "game/services/KRV_AnalyticsService.h"
