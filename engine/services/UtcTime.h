#pragma once

#include <string>

namespace engine {

// The wall clock in UTC as "2026-01-31T23:59:59Z", for what outside services
// report; the simulation never reads it.
std::string utcNowText();

}  // namespace engine
