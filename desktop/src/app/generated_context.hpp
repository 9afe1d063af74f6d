#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/semantic_version.hpp"
#include "app/server_address.hpp"
#include "assets/embedded_asset_set.hpp"
#include "bridge/capability.hpp"
#include "bridge/permissions.hpp"

namespace velbrook {

struct AppIdentity {
  std::string product_name;
  SemanticVersion version;
  std::string identifier;
};

struct WindowSettings {
  std::string label;
  bool create_at_start = true;
  std::string page;  // shown as the bare local origin when it is "index.html"
  std::string title;
  double width = 0;
  double height = 0;
  std::optional<double> x, y;
  bool center = false;
  std::optional<double> min_width, min_height, max_width, max_height;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorations = true;
  bool shadow = true;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
  bool always_on_bottom = false;
  bool visible_on_all_workspaces = false;
  bool skip_taskbar = false;
  bool content_protected = false;
  std::optional<std::string> theme;  // none: follows the system
  bool drag_drop_enabled = true;
  std::optional<std::string> user_agent, browser_arguments, proxy_url;
  bool use_https_scheme = false;
  bool incognito = false;
  bool zoom_hotkeys_enabled = false;
  bool browser_extensions_enabled = false;
  std::optional<std::string> data_directory;
  std::optional<std::string> parent;
};

struct PageSecuritySettings {
  std::optional<std::string> csp;
  std::optional<std::string> dev_csp;
  bool freeze_prototype = false;
  bool asset_protocol_enabled = false;
  std::vector<std::string> asset_protocol_scope;
  bool isolation = false;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> capabilities;
  bool global_api = true;
};

struct BuildSettings {
  ServerAddress dev_url;
  std::string frontend_dist;
  std::optional<std::string> before_build_command;
  std::optional<std::string> before_dev_command;
};

struct BundleSettings {
  std::vector<std::string> icons;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string description;
  std::string package_name;
  std::string authors;
};

struct WindowIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<unsigned char> rgba;  // width × height × 4 bytes, rows top to bottom
};

// Everything the shell starts from, fixed at build time.
struct GeneratedContext {
  AppIdentity identity;
  std::vector<WindowSettings> windows;
  PageSecuritySettings security;
  BuildSettings build;
  BundleSettings bundle;
  std::map<std::string, std::string> plugin_settings;  // plugin name → JSON text
  PackageInfo package;
  WindowIcon default_window_icon;
  std::unique_ptr<EmbeddedAssetSet> assets;
  std::vector<std::string> global_api_scripts;  // injected in this order
  // The shell's and the plugins' permission manifests, and the capability
  // resolved from them when the program was built, which is checked for
  // every plugin and core command.
  PermissionCatalogue permissions;
  AppCapability capability;
};

// Generated from the build configuration: one straight-line construction.
GeneratedContext build_generated_context(EmbeddedAssetSetDescriptor descriptor);

// The thread body that builds the context once.
GeneratedContext run_context_creation(EmbeddedAssetSetDescriptor descriptor);

// The compiled-in tables of the web client, generated from `dist/`.
EmbeddedAssetSetDescriptor embedded_asset_set_descriptor();

}  // namespace velbrook
