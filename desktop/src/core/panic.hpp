#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace velbrook {

// Thrown by a panic on any thread but the main one, caught only at the top of
// that thread (or of the task it ran). It derives from nothing so that no
// `catch (std::exception&)` swallows it.
struct PanicUnwind {
  std::string message;
};

// Names the calling thread for panic reports. The kernel keeps 15 bytes of a
// thread name; the report keeps the whole one. The main thread's name is
// recorded for the reports only, so the process keeps its executable's name.
void set_current_thread_name(std::string name, bool is_main);
const std::string& current_thread_name();

// Writes the panic report (thread name, source location, message) to standard
// error. On the main thread the process then ends with exit code 101 at once;
// on any other thread the thread unwinds to its entry, which reports the panic
// to whoever joins it.
[[noreturn]] void panic(std::string_view message,
                        std::source_location where = std::source_location::current());

}  // namespace velbrook
