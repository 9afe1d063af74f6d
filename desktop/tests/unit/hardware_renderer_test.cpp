#include "shell/hardware_renderer.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace velbrook {
namespace {

namespace fs = std::filesystem;

// A stand-in for /sys/class/drm: each node a folder whose device's driver
// link points at a folder named after the driver ("" for no link).
fs::path drm_class(const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& nodes) {
  const fs::path root = fs::path(::testing::TempDir()) / ("drm-" + name);
  fs::remove_all(root);
  fs::create_directories(root / "drivers");
  for (const auto& [node, driver] : nodes) {
    fs::create_directories(root / node / "device");
    if (driver.empty()) continue;
    fs::create_directories(root / "drivers" / driver);
    fs::create_directory_symlink(root / "drivers" / driver, root / node / "device" / "driver");
  }
  return root;
}

TEST(HardwareRenderer, CountsOnlyRenderNodesOfRealDrivers) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> nodes;
    bool hardware;
  };
  const Case cases[] = {
      {"none", {}, false},
      {"intel", {{"card0", "i915"}, {"renderD128", "i915"}}, true},
      // A display-only card without a render node renders nothing itself.
      {"card-only", {{"card0", "simpledrm"}}, false},
      {"virtual", {{"renderD128", "vgem"}, {"renderD129", "vkms"}}, false},
      {"virtual-then-real", {{"renderD128", "vgem"}, {"renderD129", "amdgpu"}}, true},
      {"no-driver-link", {{"renderD128", ""}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(hardware_renderer_present(drm_class(c.name, c.nodes)), c.hardware) << c.name;
  }
}

TEST(HardwareRenderer, AMissingClassFolderMeansNone) {
  EXPECT_FALSE(hardware_renderer_present(fs::path(::testing::TempDir()) / "no-such-drm-class"));
}

}  // namespace
}  // namespace velbrook
