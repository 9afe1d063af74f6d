/*
 * Maps labels to window pointers without holding references, so a window must be forgotten when it
 * is destroyed.
 */
#include "platform/gtk/window_registry.hpp"

#include <map>

namespace velbrook {
namespace {

std::map<std::string, GtkWindow*>& windows() {
  static std::map<std::string, GtkWindow*> by_label;
  return by_label;
}

}  // namespace

void register_window(const std::string& label, GtkWindow* window) {
  // A label registered again points to the newer window.
  windows()[label] = window;
}

void forget_window(const std::string& label) {
  windows().erase(label);
}

GtkWindow* window_for(const std::string& label) {
  auto found = windows().find(label);
  return found != windows().end() ? found->second : nullptr;
}

bool is_configured_window(GtkWidget* widget) {
  // Compares pointers only, so a destroyed window's address must not stay in the map.
  for (const auto& [label, window] : windows()) {
    if (GTK_WIDGET(window) == widget) return true;
  }
  return false;
}

}  // namespace velbrook
