#pragma once

#include <webkit2/webkit2.h>

#include "platform/window_shell.hpp"

namespace velbrook {

// The one web context of the windows: the profile, the local scheme answered
// by `plan.serve`, its caches and memory, the shell's extension and the
// downloads. `plan` and the context live as long as the process.
WebKitWebContext* make_web_context(const WindowShellPlan& plan);

}  // namespace velbrook
