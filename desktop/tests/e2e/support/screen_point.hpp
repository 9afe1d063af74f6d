#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace e2e {

// The colours (0xRRGGBB) one point of the virtual display shows, in the order
// they appear, sampled every 2 ms from construction until `stop`.
class ScreenPoint {
 public:
  ScreenPoint(int x, int y);
  ~ScreenPoint();
  ScreenPoint(const ScreenPoint&) = delete;
  ScreenPoint& operator=(const ScreenPoint&) = delete;

  std::vector<unsigned long> stop();

 private:
  void sample(void* display);

  int x_;
  int y_;
  std::atomic<bool> sampling_{true};
  std::vector<unsigned long> colours_;
  std::thread thread_;
};

}  // namespace e2e
