#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "platform/gtk/byte_handover.hpp"
#include "platform/gtk/window_background.hpp"
#include "platform/window_shell.hpp"

namespace velbrook {

// The event loop's own (window_shell_gtk.cpp).
struct LoopState;

// One configured window and its web view. Made on the main thread, it lives as
// long as the process; so do `plan`, `loop` and `settings`.
struct WindowState {
  const WindowShellPlan* plan;
  LoopState* loop;
  const WindowSettings* settings;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  ByteHandover bytes{};
  WindowBackground background{};
  bool closed = false;
};

}  // namespace velbrook
