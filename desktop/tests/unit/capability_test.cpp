/*
 * Tests which plugin commands a window's page may call. The first tests ask the authority built
 * from the program's own context about single commands and senders, and compare the whole resolved
 * list. The catalogue tests count and sample the permissions that such a list is resolved from,
 * and the resolution test runs the resolver on a small hand-made catalogue where sets, denials and
 * errors can be followed by eye. References such as "fs:default" lead through sets to permissions,
 * and these yield commands and path scopes.
 */
#include "bridge/capability.hpp"

#include <gtest/gtest.h>

#include "app/generated_context.hpp"

namespace velbrook {
namespace {

// One question to the authority with the answer expected; the label names the case in a failure
// message.
struct AclCase {
  const char* label;
  const char* command;
  CommandSender sender;
  bool allowed;
};

// The sender that passes: the window's label, the address of its page, and whether that page is
// local. The refused senders below differ from it in the window or in the page.
const CommandSender kMain{"main", "kestrin://localhost/cases", true};

TEST(Capability, AllowsTheListedCommandsOfTheMainWindowsLocalPages) {
  const GeneratedContext context = build_generated_context({});
  const CapabilityAuthority authority(context.capability);
  // Names must match to the last character: "plugin:fs|read_dir " with a trailing space is
  // refused. Refusals also cover a command whose module has other commands allowed, a module that
  // is not known, and a listed command sent from a page elsewhere or from another window.
  const AclCase cases[] = {
      {"the folder ingest's picker", "plugin:dialog|open", kMain, true},
      {"directory listing", "plugin:fs|read_dir", kMain, true},
      {"file reading", "plugin:fs|read_file", kMain, true},
      {"path joining", "plugin:path|join", kMain, true},
      {"the version", "plugin:app|version", kMain, true},
      {"a core window query", "plugin:window|title", kMain, true},
      {"the opener", "plugin:shell|open", kMain, true},
      {"the page's confirm", "plugin:dialog|confirm", kMain, false},
      {"a file-system write", "plugin:fs|write_file", kMain, false},
      {"running a program", "plugin:shell|execute", kMain, false},
      {"an unknown module", "plugin:nope|read_dir", kMain, false},
      {"a near miss", "plugin:fs|read_dir ", kMain, false},
      {"a page elsewhere",
       "plugin:fs|read_dir",
       {"main", "https://idp.example/login", false},
       false},
      {"another window", "plugin:fs|read_dir", {"print", "kestrin://localhost/", true}, false},
  };
  for (const AclCase& c : cases) {
    std::optional<AccessEntry> entry = authority.allows(c.command, c.sender);
    EXPECT_EQ(entry.has_value(), c.allowed) << c.label;
    // A refusal has no entry to look into, so the fields are compared just for allowed commands.
    // They must name the command asked for and the window rule that let it through.
    if (entry) {
      EXPECT_EQ(entry->command, c.command) << c.label;
      EXPECT_EQ(entry->window_pattern, "main") << c.label;
    }
  }
}

TEST(Capability, AdmitsOnlyTheMainWindowsLocalPages) {
  const GeneratedContext context = build_generated_context({});
  const CapabilityAuthority authority(context.capability);
  EXPECT_TRUE(authority.admits(kMain));
  EXPECT_FALSE(authority.admits({"main", "https://idp.example/login", false}));
  // The label "mainly" begins with "main" but is refused, so the window pattern matches the whole
  // label and not a prefix.
  EXPECT_FALSE(authority.admits({"mainly", "kestrin://localhost/", true}));
}

// Joins each module with its commands into the names the page sends: {"fs", {"stat"}} becomes
// "plugin:fs|stat". The order of the input is kept, which matters because the caller compares
// whole lists.
std::vector<std::string> wire_names(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& modules) {
  std::vector<std::string> out;
  for (const auto& [module, commands] : modules) {
    for (const std::string& command : commands) out.push_back("plugin:" + module + "|" + command);
  }
  return out;
}

// The capability resolved from the catalogue when the program was built: the
// defaults of the nine core manifests, of the dialog and shell plugins, and
// three single file-system permissions.
TEST(Capability, ResolvesToTheNinetyNineCommandsOfTheMainWindow) {
  const GeneratedContext context = build_generated_context({});
  // Modules and their commands stand in alphabetical order, the order in which the resolved list
  // is expected. The core modules appear without their manifest's prefix: a command of "core:app"
  // is sent as "plugin:app|version".
  const std::vector<std::string> expected = wire_names({
      {"app",
       {"bundle_type", "identifier", "name", "register_listener", "remove_listener",
        "shell_version", "supports_multiple_windows", "version"}},
      {"dialog", {"message", "open", "save"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"fs", {"read_dir", "read_file", "stat"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu",
       {"append",
        "create_default",
        "get",
        "insert",
        "is_checked",
        "is_enabled",
        "items",
        "new",
        "popup",
        "prepend",
        "remove",
        "remove_at",
        "set_accelerator",
        "set_as_app_menu",
        "set_as_help_menu_for_nsapp",
        "set_as_window_menu",
        "set_as_windows_menu_for_nsapp",
        "set_checked",
        "set_enabled",
        "set_icon",
        "set_text",
        "text"}},
      {"path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve",
        "resolve_directory"}},
      {"resources", {"close"}},
      {"shell", {"open"}},
      {"tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template",
        "set_icon_with_as_template", "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path",
        "set_title", "set_tooltip", "set_visible"}},
      {"webview",
       {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window",
       {"activity_name",      "available_monitors", "current_monitor", "cursor_position",
        "get_all_windows",    "inner_position",     "inner_size",      "internal_toggle_maximize",
        "is_always_on_top",   "is_closable",        "is_decorated",    "is_enabled",
        "is_focused",         "is_fullscreen",      "is_maximizable",  "is_maximized",
        "is_minimizable",     "is_minimized",       "is_resizable",    "is_visible",
        "monitor_from_point", "outer_position",     "outer_size",      "primary_monitor",
        "scale_factor",       "scene_identifier",   "theme",           "title"}},
  });
  std::vector<std::string> resolved;
  for (const AllowedCommand& command : context.capability.commands) {
    resolved.push_back(command.command);
    // Each command carries its own window list and local flag, so one command opened to a further
    // window or to remote pages fails here under its own name.
    EXPECT_EQ(command.windows, std::vector<std::string>{"main"}) << command.command;
    EXPECT_TRUE(command.local_only) << command.command;
  }
  EXPECT_EQ(resolved, expected);
  EXPECT_EQ(resolved.size(), 99u);
}

// Returns a reference into the catalogue, so the context that owns the catalogue must outlive it.
// A name that is not found throws and ends the test, since there is no manifest to return.
const PermissionManifest& manifest(const PermissionCatalogue& catalogue, const std::string& name) {
  for (const PermissionManifest& m : catalogue.manifests) {
    if (m.name == name) return m;
  }
  throw std::out_of_range(name);
}

// Returns null when the manifest has no such permission, so callers check before reading through
// the pointer. The pointer leads into the manifest and is valid as long as that is.
const Permission* permission(const PermissionManifest& m, const std::string& identifier) {
  for (const Permission& p : m.permissions) {
    if (p.identifier == identifier) return &p;
  }
  return nullptr;
}

TEST(PermissionCatalogue, HoldsThirteenManifestsOfFourHundredEightySixPermissions) {
  const GeneratedContext context = build_generated_context({});
  const PermissionCatalogue& catalogue = context.permissions;
  // Manifests are compared in catalogue order, with their permission counts. "core" has none of
  // its own: it consists of a default set that names the defaults of other manifests. The counts
  // add up to the 486 checked below.
  const std::vector<std::pair<std::string, std::size_t>> expected = {
      {"core", 0},          {"core:app", 30},     {"core:event", 8},     {"core:image", 10},
      {"core:menu", 44},    {"core:path", 16},    {"core:resources", 2}, {"core:tray", 24},
      {"core:webview", 36}, {"core:window", 156}, {"dialog", 10},        {"fs", 140},
      {"shell", 10},
  };
  std::vector<std::pair<std::string, std::size_t>> counted;
  std::size_t total = 0;
  for (const PermissionManifest& m : catalogue.manifests) {
    counted.emplace_back(m.name, m.permissions.size());
    total += m.permissions.size();
  }
  EXPECT_EQ(counted, expected);
  EXPECT_EQ(total, 486u);

  const PermissionManifest& fs = manifest(catalogue, "fs");
  EXPECT_EQ(fs.sets.size(), 151u);
  std::size_t paths = 0;
  // Allowed and denied paths are counted together over the whole manifest, so a path moved from
  // one list to the other does not change this sum.
  for (const Permission& p : fs.permissions) paths += p.allow_paths.size() + p.deny_paths.size();
  EXPECT_EQ(paths, 145u);
  // Outside the file-system manifest permissions come in pairs per command.
  for (const PermissionManifest& m : catalogue.manifests) {
    // File-system permissions may hold paths and no command, as "scope-home" does, so the rule of
    // one command each does not apply to them.
    if (m.name == "fs") continue;
    for (const Permission& p : m.permissions) {
      const bool allows = p.identifier.starts_with("allow-");
      // The two checks work together: the sum says there is exactly one command, and the next line
      // says it is on the side the identifier's prefix promises. A permission starting with
      // "allow-" whose command sat in the deny list would pass the first and fail the second.
      EXPECT_EQ(p.allow.size() + p.deny.size(), 1u) << m.name << ":" << p.identifier;
      EXPECT_EQ(allows ? p.allow.size() : p.deny.size(), 1u) << m.name << ":" << p.identifier;
    }
  }
}

TEST(PermissionCatalogue, TellingRows) {
  const GeneratedContext context = build_generated_context({});
  const PermissionManifest& fs = manifest(context.permissions, "fs");
  // The expected content of one file-system permission; its denied paths are expected to be empty
  // in each row.
  struct Row {
    const char* identifier;
    std::vector<std::string> allow, deny, allow_paths;
  };
  const Row rows[] = {
      {"allow-read-dir", {"read_dir"}, {}, {}},
      {"deny-read-dir", {}, {"read_dir"}, {}},
      {"scope-home", {}, {}, {"$HOME", "$HOME/*"}},
      {"scope-home-index", {}, {}, {"$HOME"}},
      {"scope-home-recursive", {}, {}, {"$HOME", "$HOME/**"}},
  };
  for (const Row& row : rows) {
    const Permission* p = permission(fs, row.identifier);
    // Ends the test on a missing permission, because the lines below read through the pointer.
    ASSERT_NE(p, nullptr) << row.identifier;
    EXPECT_EQ(p->allow, row.allow) << row.identifier;
    EXPECT_EQ(p->deny, row.deny) << row.identifier;
    EXPECT_EQ(p->allow_paths, row.allow_paths) << row.identifier;
    EXPECT_TRUE(p->deny_paths.empty()) << row.identifier;
  }
  EXPECT_EQ(manifest(context.permissions, "core").default_set,
            (std::vector<std::string>{
                "core:path:default", "core:event:default", "core:window:default",
                "core:webview:default", "core:app:default", "core:image:default",
                "core:resources:default", "core:menu:default", "core:tray:default"}));
  const PermissionManifest& dialog = manifest(context.permissions, "dialog");
  EXPECT_EQ(dialog.default_set,
            (std::vector<std::string>{"allow-message", "allow-open", "allow-save"}));
  // The manifest has permissions for "ask" and "confirm" too, but its default set leaves them out.
  // That is why the program's capability refuses "plugin:dialog|confirm".
  for (const char* command : {"ask", "confirm", "message", "open", "save"}) {
    EXPECT_NE(permission(dialog, std::string("allow-") + command), nullptr) << command;
    EXPECT_NE(permission(dialog, std::string("deny-") + command), nullptr) << command;
  }
}

// A small catalogue: sets within sets, a set of another manifest, a denial
// and scope entries.
TEST(CapabilityResolution, ExpandsSetsAndLeavesDeniedCommandsOut) {
  // A manifest lists its name, default set, permissions and sets; a permission lists its
  // identifier, allowed commands, denied commands, allowed paths and denied paths. The sets "read"
  // and "reading" name each other, so the expansion has to notice a set it has already entered or
  // it would not end.
  const PermissionCatalogue catalogue{{
      {"core", {"core:path:default"}, {}, {}},
      {"core:path",
       {"allow-join"},
       {{"allow-join", {"join"}, {}, {}, {}}, {"allow-normalize", {"normalize"}, {}, {}, {}}},
       {}},
      {"fs",
       {"read"},
       {{"allow-read-file", {"read_file"}, {}, {}, {}},
        {"allow-write-file", {"write_file"}, {}, {}, {}},
        {"deny-write-file", {}, {"write_file"}, {}, {}},
        {"scope-home", {}, {}, {"$HOME", "$HOME/*"}, {}},
        {"deny-secrets", {}, {}, {}, {"$HOME/secrets"}}},
       {{"read", {"reading", "deny-secrets"}},
        {"reading", {"allow-read-file", "scope-home", "read"}},
        {"writing", {"allow-write-file", "deny-write-file"}}}},
  }};
  struct Case {
    const char* label;
    std::vector<std::string> references;
    // Holds the expected command names when the references resolve, or the exact error text when
    // they do not.
    std::variant<std::vector<std::string>, std::string> commands;
    std::vector<std::string> fs_allow = {"$HOME/**"};  // the rules' own entry comes last
    std::vector<std::string> fs_deny = {};
  };
  const Case cases[] = {
      {"a default naming another manifest's",
       {"core:default"},
       std::vector<std::string>{"plugin:path|join"}},
      {"nested sets, one naming itself",
       {"fs:default"},
       std::vector<std::string>{"plugin:fs|read_file"},
       {"$HOME", "$HOME/*", "$HOME/**"},
       {"$HOME/secrets"}},
      {"a denial wins",
       {"fs:writing", "core:path:allow-normalize"},
       std::vector<std::string>{"plugin:path|normalize"},
       {"$HOME/**"}},
      {"an unknown permission",
       {"fs:allow-everything"},
       std::string("unknown permission \"fs:allow-everything\"")},
      {"an unknown manifest",
       {"net:default"},
       std::string("unknown permission manifest in \"net:default\"")},
  };
  for (const Case& c : cases) {
    auto resolved = resolve_capability(catalogue, {{"main"}, true, c.references, {"$HOME/**"}, {}});
    // The expected type picks the branch. An error case ends with the continue, as there is no
    // capability to inspect.
    if (const std::string* error = std::get_if<std::string>(&c.commands)) {
      ASSERT_TRUE(std::holds_alternative<std::string>(resolved)) << c.label;
      EXPECT_EQ(std::get<std::string>(resolved), *error) << c.label;
      continue;
    }
    // Stops the test if an error came back instead, since std::get on the wrong alternative throws
    // and would lose the label.
    ASSERT_TRUE(std::holds_alternative<AppCapability>(resolved)) << c.label;
    const AppCapability& capability = std::get<AppCapability>(resolved);
    std::vector<std::string> names;
    for (const AllowedCommand& command : capability.commands) names.push_back(command.command);
    EXPECT_EQ(names, std::get<std::vector<std::string>>(c.commands)) << c.label;
    std::vector<std::string> allow =
        c.fs_allow.empty() ? std::vector<std::string>{"$HOME/**"} : c.fs_allow;
    EXPECT_EQ(capability.fs_allow, allow) << c.label;
    EXPECT_EQ(capability.fs_deny, c.fs_deny) << c.label;
  }
}

TEST(Capability, ScopeCoversTheUsersFourFolders) {
  const GeneratedContext context = build_generated_context({});
  // The list is compared in order, and each pattern ends in "**", so the folders are open at any
  // depth.
  EXPECT_EQ(context.capability.fs_allow,
            (std::vector<std::string>{"$HOME/**", "$DOCUMENT/**", "$DOWNLOAD/**", "$DESKTOP/**"}));
  EXPECT_TRUE(context.capability.fs_deny.empty());
}

}  // namespace
}  // namespace velbrook
