/*
 * Offers the dialog plugin through a factory, keeping its class private.
 */
#pragma once

#include <memory>

#include "plugins/plugin.hpp"

namespace velbrook {

std::unique_ptr<Plugin> make_dialog_plugin();

}  // namespace velbrook
