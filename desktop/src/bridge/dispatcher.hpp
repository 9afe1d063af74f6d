#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/authority.hpp"
#include "bridge/command.hpp"
#include "plugins/plugin.hpp"

namespace velbrook {

inline constexpr std::string_view kPluginPrefix = "plugin:";

// Routes one page command message: the command key first, then the sender
// (a local top document, `is_local_document`, by the window's address and by
// the document's own address the bridge names, in a window the rules name),
// then plugin and core commands through the authority to their module, and
// every other name to the program's own handler.
class Dispatcher {
 public:
  Dispatcher(std::string command_key, std::vector<Plugin*> plugins, CommandHandler handler,
             std::unique_ptr<CommandAuthority> authority);

  void dispatch(std::string_view message_text, const CommandSender& sender,
                std::shared_ptr<ReplyChannel> reply) const;

 private:
  void dispatch_plugin(CommandRequest request) const;

  std::string command_key_;
  std::vector<Plugin*> plugins_;
  CommandHandler handler_;
  std::unique_ptr<CommandAuthority> authority_;
};

}  // namespace velbrook
