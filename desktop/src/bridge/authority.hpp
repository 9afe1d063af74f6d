#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.hpp"

namespace velbrook {

// Who sent a page command.
struct CommandSender {
  std::string window_label;
  std::string page_address;  // the address of the document that sent it
  bool local = false;        // whether that document is served from the local origin
};

// Decides whether a plugin or core command ("plugin:<module>|<command>") may
// run for a sender; the entry it matched travels with the request.
class CommandAuthority {
 public:
  virtual ~CommandAuthority() = default;
  virtual std::optional<AccessEntry> allows(std::string_view wire_name,
                                            const CommandSender& sender) const = 0;
};

// The authority of a shell that has been given no capability: nothing passes.
class EmptyCapability final : public CommandAuthority {
 public:
  std::optional<AccessEntry> allows(std::string_view, const CommandSender&) const override {
    return std::nullopt;
  }
};

}  // namespace velbrook
