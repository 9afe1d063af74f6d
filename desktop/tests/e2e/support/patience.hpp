#pragma once

#include <chrono>

namespace e2e {

// How long a test waits for something the program does. Long enough for a loaded 2-core
// machine; a wait for something that does happen ends as soon as it does.
inline constexpr std::chrono::seconds kPatience{120};

}  // namespace e2e
