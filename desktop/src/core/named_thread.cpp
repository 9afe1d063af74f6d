/*
 * Runs a function on a fresh thread with a chosen stack size and blocks until it ends. Name,
 * function and outcome travel in one record on the caller's stack.
 */
#include "core/named_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <string>

#include "core/panic.hpp"

namespace velbrook {
namespace {

struct ThreadStart {
  std::string name;
  std::function<void()> body;
  bool panicked = false;
};

void* thread_entry(void* raw) {
  auto* start = static_cast<ThreadStart*>(raw);
  set_current_thread_name(start->name, false);
  // Only a panic is turned into a result; any other exception (an allocation
  // failure among them) escapes and terminates the process.
  try {
    start->body();
  } catch (const PanicUnwind&) {
    start->panicked = true;
  }
  return nullptr;
}

// Whole mebibytes are shortened: 2097152 gives "2MiB", 1572864 gives "1572864 bytes".
std::string stack_text(std::size_t bytes) {
  if (bytes % (1024 * 1024) == 0) return std::to_string(bytes / (1024 * 1024)) + "MiB";
  return std::to_string(bytes) + " bytes";
}

}  // namespace

bool run_on_thread_and_join(const std::string& name, std::size_t stack_size,
                            std::function<void()> body) {
  ThreadStart start{name, std::move(body)};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread{};
  // Skipped when the stack size was refused, so rc keeps the first error. These calls return the
  // error code instead of setting errno.
  if (rc == 0) rc = pthread_create(&thread, &attr, thread_entry, &start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    panic("unable to create thread with " + stack_text(stack_size) +
          " stack: " + std::strerror(rc) + " (os error " + std::to_string(rc) + ")");
  }
  // The join must come before returning: the thread uses the record on this stack, and its panic
  // flag may be read only once it has ended.
  pthread_join(thread, nullptr);
  return !start.panicked;
}

}  // namespace velbrook
