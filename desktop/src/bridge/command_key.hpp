#pragma once

#include <string>

namespace velbrook {

// The command key of one run: 16 bytes of the system random source,
// Z85-encoded into 20 characters. Never stored, logged or shown.
std::string make_command_key();

}  // namespace velbrook
