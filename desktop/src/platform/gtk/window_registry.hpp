#pragma once

#include <gtk/gtk.h>

#include <string>

namespace velbrook {

// The windows of the configuration by label, for dialogs that must be modal
// to one. Main thread only.
void register_window(const std::string& label, GtkWindow* window);
void forget_window(const std::string& label);
GtkWindow* window_for(const std::string& label);
bool is_configured_window(GtkWidget* widget);

}  // namespace velbrook
