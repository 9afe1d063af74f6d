#pragma once

#include <string>
#include <variant>
#include <vector>

#include "bridge/capability.hpp"

namespace velbrook {

// One permission of a manifest: the commands it allows and denies, and the
// scope entries (path patterns) it allows and denies.
struct Permission {
  std::string identifier;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::vector<std::string> allow_paths;
  std::vector<std::string> deny_paths;
};

// A named set of permissions or other sets of the same manifest; an entry
// with a ":" names one of another manifest ("core:path:default").
struct PermissionSet {
  std::string identifier;
  std::vector<std::string> permissions;
};

// The permissions of the shell ("core", "core:app", ...) or of one plugin
// ("fs", "dialog", "shell"), with the set that "<name>:default" names.
struct PermissionManifest {
  std::string name;
  std::vector<std::string> default_set;
  std::vector<Permission> permissions;
  std::vector<PermissionSet> sets;
};

// Every manifest the capability may draw on, kept whole in the context.
struct PermissionCatalogue {
  std::vector<PermissionManifest> manifests;
};

// What the build configuration's capability names: permissions and sets as
// "<manifest>:<identifier>", the windows and origins it holds for, and scope
// entries of the file-system plugin of its own.
struct CapabilityRules {
  std::vector<std::string> windows;
  bool local_only = true;
  std::vector<std::string> permissions;
  std::vector<std::string> fs_allow;
  std::vector<std::string> fs_deny;
};

// The module a manifest's commands are sent to: "core:app" → "app",
// "fs" → "fs".
std::string manifest_module(const std::string& manifest);

// The capability in resolved form: every set expanded, each allowed command
// as its wire name "plugin:<module>|<command>" (sorted, a denied one left
// out), and the file-system plugin's scope entries. An error text names a
// reference the catalogue does not hold.
std::variant<AppCapability, std::string> resolve_capability(const PermissionCatalogue& catalogue,
                                                            const CapabilityRules& rules);

}  // namespace velbrook
