/*
 * Offers the file plugin through a factory, keeping its class private.
 */
#pragma once

#include <memory>

#include "plugins/plugin.hpp"

namespace velbrook {

std::unique_ptr<Plugin> make_fs_plugin();

}  // namespace velbrook
