/*
 * Flattens permission references into one capability. References wait on a stack; each is split
 * into manifest and identifier, and then either contributes its commands and paths to a shared
 * collection or pushes the entries of a set back on the stack. Denials are applied after the stack
 * is empty, so the order of references cannot weaken them. The first reference that cannot be
 * resolved ends the work with an error text and no partial capability.
 */
#include "bridge/permissions.hpp"

#include <set>
#include <utility>

namespace velbrook {
namespace {

const PermissionManifest* find_manifest(const PermissionCatalogue& catalogue,
                                        const std::string& name) {
  for (const PermissionManifest& manifest : catalogue.manifests) {
    if (manifest.name == name) return &manifest;
  }
  return nullptr;
}

template <typename Entry>
const Entry* find_entry(const std::vector<Entry>& entries, const std::string& identifier) {
  for (const Entry& entry : entries) {
    if (entry.identifier == identifier) return &entry;
  }
  return nullptr;
}

// What resolution collects, by wire name and pattern.
struct Collected {
  std::set<std::string> allowed;
  std::set<std::string> denied;
  std::vector<std::string> fs_allow;
  std::vector<std::string> fs_deny;
};

void collect(const PermissionManifest& manifest, const Permission& permission, Collected& out) {
  // The module prefix keeps equal command names of different manifests apart, so a denial reaches
  // only commands of its own module.
  const std::string prefix = "plugin:" + manifest_module(manifest.name) + "|";
  for (const std::string& command : permission.allow) out.allowed.insert(prefix + command);
  for (const std::string& command : permission.deny) out.denied.insert(prefix + command);
  // Path entries count for the "fs" manifest alone; those of other manifests are dropped here.
  if (manifest.name != "fs") return;
  out.fs_allow.insert(out.fs_allow.end(), permission.allow_paths.begin(),
                      permission.allow_paths.end());
  out.fs_deny.insert(out.fs_deny.end(), permission.deny_paths.begin(), permission.deny_paths.end());
}

}  // namespace

std::string manifest_module(const std::string& manifest) {
  // 5 is the length of "core:". Plain "core" lacks the colon and stays as it is.
  return manifest.starts_with("core:") ? manifest.substr(5) : manifest;
}

std::variant<AppCapability, std::string> resolve_capability(const PermissionCatalogue& catalogue,
                                                            const CapabilityRules& rules) {
  Collected collected;
  // References still to expand, each fully qualified; a set's entries join
  // the list, so nesting takes no recursion, and each reference is expanded
  // once, so a set that names itself ends.
  std::vector<std::string> pending(rules.permissions.rbegin(), rules.permissions.rend());
  std::set<std::string> expanded;
  while (!pending.empty()) {
    // Moved out of the list rather than referenced, since expanding a set pushes to the list and
    // may reallocate it.
    const std::string reference = std::move(pending.back());
    pending.pop_back();
    if (!expanded.insert(reference).second) continue;
    // The last colon splits the reference, as manifest names may contain one: "core:path:default"
    // gives "core:path" and "default". Without a colon the manifest stays null, so the error
    // returns before the position is used again.
    const std::size_t colon = reference.rfind(':');
    const PermissionManifest* manifest =
        colon == std::string::npos ? nullptr : find_manifest(catalogue, reference.substr(0, colon));
    if (manifest == nullptr) return "unknown permission manifest in \"" + reference + "\"";
    const std::string identifier = reference.substr(colon + 1);
    const auto expand = [&](const std::vector<std::string>& entries) {
      // Pushed in reverse because the list is taken from its back; entries are then expanded in
      // their written order, which also fixes the order of the collected paths.
      for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        pending.push_back(entry->find(':') == std::string::npos ? manifest->name + ":" + *entry
                                                                : *entry);
      }
    };
    // "default" is tested before the named entries, so it means the manifest's default set even if
    // a permission or set carries that identifier.
    if (identifier == "default") {
      expand(manifest->default_set);
    } else if (const Permission* permission = find_entry(manifest->permissions, identifier)) {
      collect(*manifest, *permission, collected);
    } else if (const PermissionSet* set = find_entry(manifest->sets, identifier)) {
      expand(set->permissions);
    } else {
      return "unknown permission \"" + reference + "\"";
    }
  }

  AppCapability capability;
  for (const std::string& command : collected.allowed) {
    if (collected.denied.contains(command)) continue;
    capability.commands.push_back({command, rules.windows, rules.local_only});
  }
  capability.fs_allow = std::move(collected.fs_allow);
  capability.fs_allow.insert(capability.fs_allow.end(), rules.fs_allow.begin(),
                             rules.fs_allow.end());
  capability.fs_deny = std::move(collected.fs_deny);
  capability.fs_deny.insert(capability.fs_deny.end(), rules.fs_deny.begin(), rules.fs_deny.end());
  return capability;
}

}  // namespace velbrook
