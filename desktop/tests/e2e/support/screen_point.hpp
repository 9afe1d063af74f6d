#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace e2e {

// The colours (0xRRGGBB) one point of the virtual display shows, in the order
// they appear, sampled every 2 ms from construction until `stop`.
class ScreenPoint {
 public:
  struct Change {
    unsigned long colour;
    // Since construction.
    std::chrono::duration<double, std::milli> at;
  };

  ScreenPoint(int x, int y);
  ~ScreenPoint();
  ScreenPoint(const ScreenPoint&) = delete;
  ScreenPoint& operator=(const ScreenPoint&) = delete;

  // Whether the point has shown `colour` so far.
  bool has_shown(unsigned long colour);

  std::vector<unsigned long> stop();
  // The same, with when each colour appeared.
  std::vector<Change> stop_with_times();

 private:
  void sample(void* display);

  int x_;
  int y_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::atomic<bool> sampling_{true};
  std::mutex mutex_;
  std::vector<Change> changes_;
  std::thread thread_;
};

}  // namespace e2e
