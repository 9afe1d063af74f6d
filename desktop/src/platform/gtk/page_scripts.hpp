#pragma once

#include <webkit2/webkit2.h>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/window_state.hpp"

namespace velbrook {

// What a window's web view runs in its local top documents: the bridge and
// theme scripts in the bridge's own script world, with the command and theme
// channels that exist only there, and the page scripts in the page's world.
GObjectPtr<WebKitUserContentManager> page_scripts_for(WindowState& window);

}  // namespace velbrook
