#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/gobject_ptr.hpp"
#include "shell/window_theme.hpp"

namespace velbrook {

// The colour a window and its web view show wherever the page has not painted
// (before its first frame, between documents). Main thread only.
class WindowBackground {
 public:
  // A style of the window's own, over GTK's theme.
  void add_to(GtkWidget* window);

  // `view` is null until the window has its web view.
  void paint(WebKitWebView* view, Rgb colour);

 private:
  GObjectPtr<GtkCssProvider> style_;
};

}  // namespace velbrook
