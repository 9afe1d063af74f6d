/*
 * Colours the window through a style provider and the web view through its own setting; `add_to`
 * must run before `paint`, which loads the provider it makes.
 */
#include "platform/gtk/window_background.hpp"

#include <cstdio>

namespace velbrook {

void WindowBackground::add_to(GtkWidget* window) {
  style_ = adopt(gtk_css_provider_new());
  gtk_style_context_add_provider(gtk_widget_get_style_context(window),
                                 GTK_STYLE_PROVIDER(style_.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void WindowBackground::paint(WebKitWebView* view, Rgb colour) {
  // GDK channels run from 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
  const GdkRGBA rgba{colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0, 1.0};
  if (view != nullptr) webkit_web_view_set_background_color(view, &rgba);
  char css[64];
  std::snprintf(css, sizeof css, "window { background-color: #%02x%02x%02x; }", colour.red,
                colour.green, colour.blue);
  // Loading replaces the rule of the previous colour.
  gtk_css_provider_load_from_data(style_.get(), css, -1, nullptr);
}

}  // namespace velbrook
