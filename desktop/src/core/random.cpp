/*
 * Fills a buffer from the kernel's random source, or returns no bytes and the error text.
 */
#include "core/random.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

namespace velbrook {

RandomBytes system_random_bytes(std::size_t count) {
  RandomBytes out;
  out.bytes.resize(count);
  std::size_t filled = 0;
  while (filled < count) {
    // A call may deliver fewer bytes than asked or be interrupted by a signal, hence the loop.
    ssize_t got = getrandom(out.bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      out.error = std::strerror(errno);
      out.bytes.clear();
      return out;
    }
    filled += static_cast<std::size_t>(got);
  }
  return out;
}

}  // namespace velbrook
