#pragma once

namespace engine {

// Linear: from fogStartDistance (clear) to fogEndDistance (all fog).
// Exponential: 1 - exp(-density × d). ExponentialSquared: 1 - exp(-(density × d)²).
enum class FogMode { Linear, Exponential, ExponentialSquared };

const char* fogModeName(FogMode mode);

}  // namespace engine
