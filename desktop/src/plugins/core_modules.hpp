#pragma once

#include <memory>

#include "plugins/plugin.hpp"

namespace velbrook {

// The shell's own core modules, reached as "plugin:path|..." and
// "plugin:app|..." like the plugins, but part of every shell.
std::unique_ptr<Plugin> make_path_module();
std::unique_ptr<Plugin> make_app_module();

}  // namespace velbrook
