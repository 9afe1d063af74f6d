// Build tool: writes `build_generated_context` as C++ from the build
// configuration file and the permission catalogue it names, resolving the
// capability from the catalogue.
//   context_gen <app.json> <output .cpp> <identifier> <authors> [<version>]
// The optional last argument replaces the configured version text; test builds
// use it to make a context that fails to build.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "bridge/permissions.hpp"
#include "cpp_literal.hpp"
#include "permission_source.hpp"

namespace fs = std::filesystem;
using nlohmann::json;
using velbrook::tools::cpp_literal;

namespace {

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "context_gen: " << message << "\n";
  std::exit(1);
}

std::string text(const json& value) {
  return cpp_literal(value.get<std::string>());
}

std::string flag(const json& value) {
  return value.get<bool>() ? "true" : "false";
}

std::string optional_text(const json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return "std::nullopt";
  return "std::string(" + text(*it) + ")";
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) fail("cannot read " + file.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

std::string raw_script(const std::string& source) {
  const std::string delimiter = "vbjs";
  if (source.find(")" + delimiter + "\"") != std::string::npos) fail("script holds the delimiter");
  return "R\"" + delimiter + "(" + source + ")" + delimiter + "\"";
}

std::string text_list(const std::vector<std::string>& texts) {
  std::string out = "{";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += ", ";
    out += cpp_literal(texts[i]);
  }
  return out + "}";
}

// The catalogue, whole: one block per manifest.
void write_catalogue(std::ostream& out, const velbrook::PermissionCatalogue& catalogue) {
  for (const velbrook::PermissionManifest& m : catalogue.manifests) {
    out << "  {\n    PermissionManifest m;\n"
        << "    m.name = " << cpp_literal(m.name) << ";\n"
        << "    m.default_set = " << text_list(m.default_set) << ";\n";
    for (const velbrook::Permission& p : m.permissions) {
      out << "    m.permissions.push_back({" << cpp_literal(p.identifier) << ", "
          << text_list(p.allow) << ", " << text_list(p.deny) << ", " << text_list(p.allow_paths)
          << ", " << text_list(p.deny_paths) << "});\n";
    }
    for (const velbrook::PermissionSet& set : m.sets) {
      out << "    m.sets.push_back({" << cpp_literal(set.identifier) << ", "
          << text_list(set.permissions) << "});\n";
    }
    out << "    c.permissions.manifests.push_back(std::move(m));\n  }\n";
  }
}

std::vector<std::string> paths_of(const json& objects) {
  std::vector<std::string> out;
  for (const json& object : objects) out.push_back(object.at("path").get<std::string>());
  return out;
}

void write_window(std::ostream& out, const json& w) {
  const char* flags[] = {"create_at_start",
                         "center",
                         "resizable",
                         "maximizable",
                         "minimizable",
                         "closable",
                         "decorations",
                         "shadow",
                         "visible",
                         "focus",
                         "fullscreen",
                         "maximized",
                         "transparent",
                         "always_on_top",
                         "always_on_bottom",
                         "visible_on_all_workspaces",
                         "skip_taskbar",
                         "content_protected",
                         "drag_drop_enabled",
                         "use_https_scheme",
                         "incognito",
                         "zoom_hotkeys_enabled",
                         "browser_extensions_enabled"};
  out << "  {\n    WindowSettings w;\n"
      << "    w.label = " << text(w.at("label")) << ";\n"
      << "    w.page = " << text(w.at("page")) << ";\n"
      << "    w.title = " << text(w.at("title")) << ";\n"
      << "    w.width = " << w.at("width").dump() << ";\n"
      << "    w.height = " << w.at("height").dump() << ";\n";
  for (const char* name : flags) out << "    w." << name << " = " << flag(w.at(name)) << ";\n";
  out << "    c.windows.push_back(std::move(w));\n  }\n";
}

std::string icon_bytes(const json& icon, std::uint32_t& width, std::uint32_t& height) {
  const json& rows = icon.at("rows");
  height = static_cast<std::uint32_t>(rows.size());
  width = height == 0 ? 0 : static_cast<std::uint32_t>(rows[0].get<std::string>().size());
  std::string rgba;
  for (const json& row : rows) {
    const std::string line = row.get<std::string>();
    if (line.size() != width) fail("icon rows differ in width");
    for (char c : line) {
      const json& colour = icon.at("palette").at(std::string(1, c));
      for (const json& channel : colour) rgba += static_cast<char>(channel.get<int>());
    }
  }
  if (rgba.size() != std::size_t{width} * height * 4) fail("icon colours need four channels");
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && argc != 6) {
    std::cerr << "usage: context_gen <app.json> <output .cpp> <identifier> <authors> [<version>]\n";
    return 2;
  }
  const fs::path config_path = argv[1];
  json config = json::parse(read_file(config_path), nullptr, false);
  if (config.is_discarded()) fail(config_path.string() + " is not valid JSON");
  const std::string version =
      argc == 6 ? argv[5] : config.at("identity").at("version").get<std::string>();

  std::ostringstream out;
  out << "// Generated by context_gen from the build configuration. Do not edit.\n"
      << "#include \"app/build_values.hpp\"\n#include \"app/generated_context.hpp\"\n\n"
      << "namespace velbrook {\nnamespace {\n\n";

  std::uint32_t width = 0, height = 0;
  const std::string rgba = icon_bytes(config.at("default_window_icon"), width, height);
  out << "const unsigned char DEFAULT_WINDOW_ICON[] =\n    " << cpp_literal(rgba, 64) << ";\n\n"
      << "}  // namespace\n\n"
      << "GeneratedContext build_generated_context(EmbeddedAssetSetDescriptor descriptor) {\n"
      << "  GeneratedContext c;\n";

  const json& identity = config.at("identity");
  out << "  c.identity.product_name = " << text(identity.at("product_name")) << ";\n"
      << "  c.identity.version = version_or_panic(" << cpp_literal(version) << ");\n"
      << "  c.identity.identifier = " << cpp_literal(argv[3]) << ";\n";

  for (const json& w : config.at("windows")) write_window(out, w);

  const json& security = config.at("security");
  out << "  c.security.csp = " << optional_text(security, "csp") << ";\n"
      << "  c.security.dev_csp = " << optional_text(security, "dev_csp") << ";\n"
      << "  c.security.freeze_prototype = " << flag(security.at("freeze_prototype")) << ";\n"
      << "  c.security.asset_protocol_enabled = "
      << flag(security.at("asset_protocol").at("enabled")) << ";\n";
  for (const json& s : security.at("asset_protocol").at("scope")) {
    out << "  c.security.asset_protocol_scope.push_back(" << text(s) << ");\n";
  }
  out << "  c.security.isolation = " << flag(security.at("isolation")) << ";\n";
  for (const json& h : security.at("headers")) {
    out << "  c.security.headers.emplace_back(" << text(h.at(0)) << ", " << text(h.at(1)) << ");\n";
  }
  for (const json& cap : security.at("capabilities")) {
    out << "  c.security.capabilities.push_back(" << text(cap) << ");\n";
  }
  out << "  c.security.global_api = " << flag(security.at("global_api")) << ";\n";

  const json& build = config.at("build");
  out << "  c.build.dev_url = server_address_or_panic(" << text(build.at("dev_url")) << ");\n"
      << "  c.build.frontend_dist = " << text(build.at("frontend_dist")) << ";\n";
  for (const json& icon : config.at("bundle").at("icons")) {
    out << "  c.bundle.icons.push_back(" << text(icon) << ");\n";
  }
  for (const auto& [name, settings] : config.at("plugins").items()) {
    out << "  c.plugin_settings.emplace(" << cpp_literal(name) << ", "
        << cpp_literal(settings.dump()) << ");\n";
  }

  const json& package = config.at("package");
  out << "  c.package.name = " << text(package.at("name")) << ";\n"
      << "  c.package.version = version_or_panic(" << cpp_literal(version) << ");\n"
      << "  c.package.description = " << text(package.at("description")) << ";\n"
      << "  c.package.package_name = " << text(package.at("package_name")) << ";\n"
      << "  c.package.authors = " << cpp_literal(argv[4]) << ";\n";

  // The catalogue, and the capability resolved from it now, at build time.
  const json catalogue_source = json::parse(
      read_file(config_path.parent_path() / config.at("permission_catalogue").get<std::string>()),
      nullptr, false);
  if (catalogue_source.is_discarded()) fail("the permission catalogue is not valid JSON");
  const velbrook::PermissionCatalogue catalogue =
      velbrook::tools::catalogue_from_source(catalogue_source);
  write_catalogue(out, catalogue);
  const json& capability = config.at("capability");
  velbrook::CapabilityRules rules{velbrook::tools::texts(capability.at("windows")),
                                  capability.at("local_only").get<bool>(),
                                  velbrook::tools::texts(capability.at("permissions")),
                                  paths_of(capability.at("fs_scope").at("allow")),
                                  paths_of(capability.at("fs_scope").at("deny"))};
  auto resolved = velbrook::resolve_capability(catalogue, rules);
  if (const std::string* error = std::get_if<std::string>(&resolved)) fail(*error);
  const velbrook::AppCapability& allowed = std::get<velbrook::AppCapability>(resolved);
  for (const velbrook::AllowedCommand& command : allowed.commands) {
    out << "  c.capability.commands.push_back({" << cpp_literal(command.command) << ", "
        << text_list(command.windows) << ", " << (command.local_only ? "true" : "false") << "});\n";
  }
  out << "  c.capability.fs_allow = " << text_list(allowed.fs_allow) << ";\n"
      << "  c.capability.fs_deny = " << text_list(allowed.fs_deny) << ";\n";

  out << "  c.default_window_icon.width = " << width << ";\n"
      << "  c.default_window_icon.height = " << height << ";\n"
      << "  c.default_window_icon.rgba.assign(DEFAULT_WINDOW_ICON, DEFAULT_WINDOW_ICON + "
      << rgba.size() << ");\n"
      << "  c.assets = std::make_unique<EmbeddedAssetSet>(descriptor);\n";
  for (const json& script : config.at("global_api_scripts")) {
    const fs::path file = config_path.parent_path() / script.get<std::string>();
    out << "  c.global_api_scripts.emplace_back(" << raw_script(read_file(file)) << ");\n";
  }
  out << "  return c;\n}\n\n}  // namespace velbrook\n";

  const fs::path target = argv[2];
  const fs::path temporary = target.string() + ".tmp";
  std::ofstream(temporary, std::ios::binary) << out.str();
  fs::rename(temporary, target);
  return 0;
}
