// Start-up: from process start to the page's first contentful paint, and to
// the first pixel of the window in the page's own background colour (read off
// the screen), for the shell and for a bare WebKitGTK window loading the same
// build folder (the floor). Each round starts both, in alternating order, so
// that load from elsewhere on the machine falls on both alike. Both keep their
// profile between rounds, as a user's later starts do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/inspector.hpp"
#include "support/process.hpp"
#include "support/screen_point.hpp"
#include "support/shell_env.hpp"

namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 15;

double now_epoch_ms() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Milliseconds from process start to the first contentful paint, or nothing.
std::optional<double> start_to_first_paint(const std::vector<std::string>& argv,
                                           const std::string& data_home) {
  const double started = now_epoch_ms();
  e2e::Process process(argv, e2e::shell_environment(data_home));
  e2e::Inspector page(e2e::inspector_port(), "kestrin://localhost/");
  if (!page.connect(20s) || !page.wait_for("performance.getEntriesByType('paint').length > 0")) {
    return std::nullopt;
  }
  auto painted =
      page.eval("performance.timeOrigin + performance.getEntriesByType('paint')[0].startTime");
  if (!painted || !painted->is_number()) return std::nullopt;
  return painted->get<double>() - started;
}

// The window's first pixels, read at a point inside it wherever the window
// manager puts it, while the page starts.
struct FirstPixels {
  double drawn = 0;   // anything but the bare screen
  double themed = 0;  // the page's background colour
};

constexpr unsigned long kScreen = 0x000000;
// The default theme's page (and splash) background.
constexpr unsigned long kPageBackground = 0xffffff;

bool shows_within(e2e::ScreenPoint& point, unsigned long colour, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!point.has_shown(colour)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

std::optional<FirstPixels> start_to_first_pixels(const std::vector<std::string>& argv,
                                                 const std::string& data_home) {
  e2e::ScreenPoint point(900, 500);
  e2e::Process process(argv, e2e::shell_environment(data_home));
  e2e::Inspector page(e2e::inspector_port(), "kestrin://localhost/");
  // The screen shows a painted page a moment after the page reports it.
  if (!page.connect(20s) || !page.wait_for("performance.getEntriesByType('paint').length > 0") ||
      !shows_within(point, kPageBackground, 20s)) {
    return std::nullopt;
  }
  FirstPixels first;
  bool drawn = false;
  for (const e2e::ScreenPoint::Change& change : point.stop_with_times()) {
    if (!drawn && change.colour != kScreen) {
      first.drawn = change.at.count();
      drawn = true;
    }
    if (change.colour == kPageBackground) {
      first.themed = change.at.count();
      return first;
    }
  }
  return std::nullopt;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The shell and the floor, each with a profile of its own kept between rounds.
struct Contenders {
  std::vector<std::string> shell{VELBROOK_BIN};
  std::vector<std::string> floor{FLOOR_BIN, DIST_DIR};
  std::string shell_home = e2e::temp_dir("velbrook-bench");
  std::string floor_home = e2e::temp_dir("velbrook-bench");
};

// One round: `measure` of the floor and of the shell, the floor first every
// other round; nothing when either did not get there.
template <typename Result>
std::optional<std::pair<Result, Result>> floor_and_shell(
    const Contenders& both, std::size_t round,
    std::optional<Result> (*measure)(const std::vector<std::string>&, const std::string&)) {
  const bool floor_first = round % 2 == 0;
  std::optional<Result> floor, shell;
  if (floor_first) floor = measure(both.floor, both.floor_home);
  shell = measure(both.shell, both.shell_home);
  if (!floor_first) floor = measure(both.floor, both.floor_home);
  if (!floor || !shell) return std::nullopt;
  return std::pair{*floor, *shell};
}

void BM_StartToFirstPaint(benchmark::State& state) {
  const Contenders both;
  std::vector<double> shell_ms, floor_ms;
  for (auto _ : state) {
    auto round = floor_and_shell(both, shell_ms.size(), start_to_first_paint);
    if (!round) {
      state.SkipWithError("a window did not paint");
      return;
    }
    const auto [floor, shell] = *round;
    floor_ms.push_back(floor);
    shell_ms.push_back(shell);
    state.SetIterationTime(shell / 1000.0);
  }
  const double shell_median = median(shell_ms), floor_median = median(floor_ms);
  state.counters["shell_median_ms"] = shell_median;
  state.counters["floor_median_ms"] = floor_median;
  state.counters["over_floor_pct"] = (shell_median / floor_median - 1.0) * 100.0;
}
BENCHMARK(BM_StartToFirstPaint)
    ->UseManualTime()
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

void BM_StartToThemedWindow(benchmark::State& state) {
  const Contenders both;
  std::vector<double> shell_drawn, shell_themed, floor_drawn, floor_themed;
  for (auto _ : state) {
    auto round = floor_and_shell(both, shell_themed.size(), start_to_first_pixels);
    if (!round) {
      state.SkipWithError("a window did not show the page's colour");
      return;
    }
    const auto [floor, shell] = *round;
    floor_drawn.push_back(floor.drawn);
    floor_themed.push_back(floor.themed);
    shell_drawn.push_back(shell.drawn);
    shell_themed.push_back(shell.themed);
    state.SetIterationTime(shell.themed / 1000.0);
  }
  state.counters["shell_drawn_ms"] = median(shell_drawn);
  state.counters["shell_themed_ms"] = median(shell_themed);
  state.counters["floor_drawn_ms"] = median(floor_drawn);
  state.counters["floor_themed_ms"] = median(floor_themed);
}
BENCHMARK(BM_StartToThemedWindow)
    ->UseManualTime()
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond);

}  // namespace
