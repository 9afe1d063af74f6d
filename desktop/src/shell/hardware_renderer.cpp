#include "shell/hardware_renderer.hpp"

#include <array>
#include <string_view>
#include <system_error>

namespace velbrook {
namespace {

// Kernel drivers that expose a render node without a GPU behind it.
constexpr std::array<std::string_view, 2> kSoftwareDrivers = {"vgem", "vkms"};

bool is_hardware_driver(std::string_view driver) {
  if (driver.empty()) return false;
  for (std::string_view software : kSoftwareDrivers) {
    if (driver == software) return false;
  }
  return true;
}

}  // namespace

bool hardware_renderer_present(const std::filesystem::path& drm_class) {
  std::error_code error;
  std::filesystem::directory_iterator nodes(drm_class, error);
  if (error) return false;
  for (const auto& node : nodes) {
    if (!node.path().filename().string().starts_with("renderD")) continue;
    // The driver link names the driver, as in .../drivers/i915.
    const std::filesystem::path driver =
        std::filesystem::read_symlink(node.path() / "device" / "driver", error);
    if (!error && is_hardware_driver(driver.filename().string())) return true;
  }
  return false;
}

}  // namespace velbrook
