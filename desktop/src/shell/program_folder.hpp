#pragma once

#include <string>

namespace velbrook {

// The folder the running program's file lies in, its links resolved; "."
// when the system does not tell.
std::string program_folder();

}  // namespace velbrook
