#pragma once

#include <glib-object.h>

#include <memory>

namespace velbrook {

// Owners of window-system references, which the main thread takes and lets
// go of: an object that holds one and is shared with other threads goes
// through `MainThread::share`.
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

}  // namespace velbrook
