/*
 * Offers the shell plugin through a factory, keeping its class private.
 */
#pragma once

#include <memory>

#include "plugins/plugin.hpp"

namespace velbrook {

std::unique_ptr<Plugin> make_shell_plugin();

}  // namespace velbrook
