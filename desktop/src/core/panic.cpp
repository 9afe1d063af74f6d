#include "core/panic.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>

namespace velbrook {
namespace {

thread_local std::string tl_thread_name = "<unnamed>";
thread_local bool tl_is_main = false;

}  // namespace

void set_current_thread_name(std::string name, bool is_main) {
  // The main thread's kernel name is the process's name in `ps` and system
  // monitors: it keeps the executable's.
  if (!is_main) pthread_setname_np(pthread_self(), name.substr(0, 15).c_str());
  tl_thread_name = std::move(name);
  tl_is_main = is_main;
}

const std::string& current_thread_name() {
  return tl_thread_name;
}

void panic(std::string_view message, std::source_location where) {
  std::fprintf(stderr, "thread '%s' panicked at %s:%u:%u:\n%.*s\n", tl_thread_name.c_str(),
               where.file_name(), static_cast<unsigned>(where.line()),
               static_cast<unsigned>(where.column()), static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  if (tl_is_main) std::_Exit(101);
  throw PanicUnwind{std::string(message)};
}

}  // namespace velbrook
