#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/authority.hpp"

namespace velbrook {

// One command the page may call: its wire name "plugin:<module>|<command>",
// the window labels (glob patterns) it may come from, and whether only
// documents of the local origin may send it.
struct AllowedCommand {
  std::string command;
  std::vector<std::string> windows;
  bool local_only = true;
};

// The access rules compiled into the context in resolved form: the allowed
// commands and the global scope of the file-system commands (pattern texts
// with "$HOME", "$DOCUMENT", "$DOWNLOAD" and "$DESKTOP").
struct AppCapability {
  std::vector<AllowedCommand> commands;
  std::vector<std::string> fs_allow;
  std::vector<std::string> fs_deny;
};

// The shell's check of every plugin and core command: a lookup by wire name,
// then the window and origin test. Nothing is expanded at run time.
class CapabilityAuthority final : public CommandAuthority {
 public:
  explicit CapabilityAuthority(const AppCapability& capability) : capability_(capability) {}

  std::optional<AccessEntry> allows(std::string_view wire_name,
                                    const CommandSender& sender) const override;
  bool admits(const CommandSender& sender) const override;

 private:
  const AppCapability& capability_;
};

}  // namespace velbrook
