#pragma once

#include <filesystem>

namespace velbrook {

// Whether the machine has a graphics device that renders in hardware: a DRM
// render node (`renderD…` under `drm_class`, the kernel's /sys/class/drm)
// whose driver is not one of the kernel's software stand-ins. The web view
// composites through the GPU only then; with GL emulated in software (Mesa's
// llvmpipe, as on a machine without a GPU or under Xvfb) each frame reached
// the screen 100 ms and more late, and the web process held 120 MiB more.
bool hardware_renderer_present(const std::filesystem::path& drm_class = "/sys/class/drm");

}  // namespace velbrook
