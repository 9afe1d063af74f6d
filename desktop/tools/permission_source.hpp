#pragma once

// The permission catalogue from its source file, whose manifests list their
// commands and folders instead of every permission:
// - each command gets the pair "allow-<command>" and "deny-<command>" ("_"
//   written "-");
// - "default_commands" is the default set of those commands' allow
//   permissions, "default" one of permissions and sets named outright;
// - each of "scope_folders" gets "scope-<folder>" (the folder and its direct
//   entries), "scope-<folder>-index" (the folder alone) and
//   "scope-<folder>-recursive" (the folder and everything below it), with
//   "$<FOLDER>" standing for the folder;
// - each of "folder_sets" gives every folder a set "allow-<folder>-<suffix>"
//   of the allow permissions of a group of "command_groups" and the folder's
//   scope permission with that entry's "scope" ending;
// - "permissions" are further ones written out, "sets" further sets, of
//   permissions ("permissions"), of commands' allow permissions
//   ("allow_commands") or of groups' ("allow_groups").
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/permissions.hpp"

namespace velbrook::tools {

inline std::string permission_name(std::string command) {
  for (char& c : command) {
    if (c == '_') c = '-';
  }
  return command;
}

inline std::vector<std::string> texts(const nlohmann::json& list) {
  std::vector<std::string> out;
  for (const nlohmann::json& item : list) out.push_back(item.get<std::string>());
  return out;
}

inline std::vector<std::string> allow_names(const std::vector<std::string>& commands) {
  std::vector<std::string> out;
  for (const std::string& command : commands) out.push_back("allow-" + permission_name(command));
  return out;
}

inline PermissionManifest manifest_from_source(const nlohmann::json& source) {
  PermissionManifest m;
  m.name = source.at("name").get<std::string>();
  const std::vector<std::string> commands =
      texts(source.value("commands", nlohmann::json::array()));
  for (const std::string& command : commands) {
    m.permissions.push_back({"allow-" + permission_name(command), {command}, {}, {}, {}});
    m.permissions.push_back({"deny-" + permission_name(command), {}, {command}, {}, {}});
  }
  m.default_set = source.contains("default_commands")
                      ? allow_names(texts(source.at("default_commands")))
                      : texts(source.value("default", nlohmann::json::array()));

  const std::vector<std::string> folders =
      texts(source.value("scope_folders", nlohmann::json::array()));
  for (const std::string& folder : folders) {
    std::string variable = "$";
    for (char c : folder)
      variable += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string scope = "scope-" + folder;
    m.permissions.push_back({scope, {}, {}, {variable, variable + "/*"}, {}});
    m.permissions.push_back({scope + "-index", {}, {}, {variable}, {}});
    m.permissions.push_back({scope + "-recursive", {}, {}, {variable, variable + "/**"}, {}});
  }
  for (const nlohmann::json& p : source.value("permissions", nlohmann::json::array())) {
    m.permissions.push_back({p.at("identifier").get<std::string>(),
                             texts(p.value("allow", nlohmann::json::array())),
                             texts(p.value("deny", nlohmann::json::array())),
                             texts(p.value("allow_paths", nlohmann::json::array())),
                             texts(p.value("deny_paths", nlohmann::json::array()))});
  }

  const nlohmann::json groups = source.value("command_groups", nlohmann::json::object());
  const auto group = [&groups](const nlohmann::json& name) {
    return allow_names(texts(groups.at(name.get<std::string>())));
  };
  for (const std::string& folder : folders) {
    for (const nlohmann::json& kind : source.value("folder_sets", nlohmann::json::array())) {
      PermissionSet set{"allow-" + folder + "-" + kind.at("suffix").get<std::string>(),
                        group(kind.at("group"))};
      set.permissions.push_back("scope-" + folder + kind.at("scope").get<std::string>());
      m.sets.push_back(std::move(set));
    }
  }
  for (const nlohmann::json& s : source.value("sets", nlohmann::json::array())) {
    PermissionSet set{s.at("identifier").get<std::string>(),
                      texts(s.value("permissions", nlohmann::json::array()))};
    for (const std::string& name :
         allow_names(texts(s.value("allow_commands", nlohmann::json::array())))) {
      set.permissions.push_back(name);
    }
    for (const nlohmann::json& name : s.value("allow_groups", nlohmann::json::array())) {
      for (const std::string& permission : group(name)) set.permissions.push_back(permission);
    }
    m.sets.push_back(std::move(set));
  }
  return m;
}

inline PermissionCatalogue catalogue_from_source(const nlohmann::json& source) {
  PermissionCatalogue catalogue;
  for (const nlohmann::json& manifest : source.at("manifests")) {
    catalogue.manifests.push_back(manifest_from_source(manifest));
  }
  return catalogue;
}

}  // namespace velbrook::tools
