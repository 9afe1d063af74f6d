#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/command.hpp"
#include "plugins/services.hpp"

namespace velbrook {

struct GeneratedContext;

// A native plugin: its commands are reached from the page as
// "plugin:<name>|<command>" once the authority allowed them.
class Plugin {
 public:
  virtual ~Plugin() = default;
  virtual std::string_view name() const = 0;
  // Called when the shell is built, in registration order; an error text
  // fails the build. Both outlive the plugin.
  virtual std::optional<std::string> initialize(const GeneratedContext& context,
                                                ShellServices services) = 0;
  // The script this plugin adds at every document start, if any.
  virtual std::optional<std::string_view> page_script() const = 0;
  // Handles `command` (the part after "|"); false when it has no such command,
  // leaving the resolver untouched.
  virtual bool handle(std::string_view command, CommandRequest& request) = 0;
};

}  // namespace velbrook
