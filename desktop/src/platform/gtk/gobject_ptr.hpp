#pragma once

#include <glib-object.h>

#include <memory>

namespace velbrook {

// Owners of GLib memory and references. Window-system and engine references
// are taken and let go of on the main thread: an object that holds one and is
// shared with other threads goes through `MainThread::share`.
template <auto Release>
struct ReleaseWith {
  template <typename T>
  void operator()(T* object) const {
    Release(object);
  }
};

// One reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, ReleaseWith<g_object_unref>>;

// Takes over a reference the caller was given.
template <typename T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>(object);
}

// Takes a reference of its own.
template <typename T>
GObjectPtr<T> ref(T* object) {
  return GObjectPtr<T>(static_cast<T*>(g_object_ref(object)));
}

using GBytesPtr = std::unique_ptr<GBytes, ReleaseWith<g_bytes_unref>>;

// A string GLib made for the caller.
using GCharPtr = std::unique_ptr<gchar, ReleaseWith<g_free>>;

// The error a call reported through its `GError**`.
using GErrorPtr = std::unique_ptr<GError, ReleaseWith<g_error_free>>;

// One reference to a variant that is not floating (a child taken out of one).
using GVariantPtr = std::unique_ptr<GVariant, ReleaseWith<g_variant_unref>>;

inline void free_string_list(GSList* list) {
  g_slist_free_full(list, g_free);
}

// A list of strings GLib made for the caller, the strings going with it.
using GStringListPtr = std::unique_ptr<GSList, ReleaseWith<free_string_list>>;

}  // namespace velbrook
