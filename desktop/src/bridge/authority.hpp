#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.hpp"

namespace velbrook {

// Decides whether a plugin or core command ("plugin:<module>|<command>") may
// run for a sender; the entry it matched travels with the request.
class CommandAuthority {
 public:
  virtual ~CommandAuthority() = default;
  virtual std::optional<AccessEntry> allows(std::string_view wire_name,
                                            const CommandSender& sender) const = 0;
  // Whether the sender may send commands at all: a page from elsewhere, or a
  // window the rules do not name, reaches not even the program's own ones.
  virtual bool admits(const CommandSender& sender) const = 0;
};

}  // namespace velbrook
