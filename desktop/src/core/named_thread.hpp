#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace velbrook {

// Runs `body` on a new thread with the given name and stack size and waits for
// it at once. Returns false when the body panicked (its report is already on
// standard error). Panics when the thread cannot be started.
bool run_on_thread_and_join(const std::string& name, std::size_t stack_size,
                            std::function<void()> body);

template <typename T, typename Body>
std::optional<T> run_on_named_thread(const std::string& name, std::size_t stack_size, Body body) {
  std::optional<T> result;
  if (!run_on_thread_and_join(name, stack_size, [&] { result.emplace(body()); })) {
    return std::nullopt;
  }
  return result;
}

}  // namespace velbrook
