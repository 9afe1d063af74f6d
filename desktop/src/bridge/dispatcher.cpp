/*
 * Takes a raw command message through parsing, key check and sender check before any handler sees
 * it. Names with the plugin prefix then need a matching access entry and go to the plugin of that
 * name; others go to the program's handler. Each refusal is answered through the resolver, which
 * the request shares.
 */
#include "bridge/dispatcher.hpp"

#include "bridge/message.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// Compares without an early exit, so the time taken tells nothing about how
// much of a guessed key was right.
bool same_key(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differing bits pile up in diff, so it stays zero only if every byte pair is equal.
    diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return diff == 0;
}

std::string not_found(std::string_view name) {
  return "Command " + std::string(name) + " not found";
}

std::string not_allowed(std::string_view name) {
  return "Command " + std::string(name) + " not allowed by ACL";
}

std::string too_deep() {
  return "Invalid command message: arrays and objects nested deeper than " +
         std::to_string(kMaxMessageDepth) + " levels";
}

}  // namespace

Dispatcher::Dispatcher(std::string command_key, std::vector<Plugin*> plugins,
                       CommandHandler handler, std::unique_ptr<CommandAuthority> authority)
    : command_key_(std::move(command_key)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      authority_(std::move(authority)) {}

void Dispatcher::dispatch(std::string_view message_text, const CommandSender& sender,
                          std::shared_ptr<ReplyChannel> reply) const {
  Resolver resolver(std::move(reply));
  std::variant<CommandMessage, MessageFault> parsed = parse_command_message(message_text);
  const MessageFault* fault = std::get_if<MessageFault>(&parsed);
  if (fault != nullptr && *fault == MessageFault::too_deep) {
    resolver.reject(too_deep());
    return;
  }
  CommandMessage* message = std::get_if<CommandMessage>(&parsed);
  // A message that could not be parsed gets the same answer as one with a wrong key.
  if (message == nullptr || !same_key(message->key, command_key_)) {
    resolver.reject("Invalid command key");
    return;
  }
  CommandSender from = sender;
  // Both the window's address and the document's own must be local; either one failing makes the
  // sender remote for the rules below.
  from.local = sender.local && is_local_document(message->page);
  CommandRequest request{std::move(message->cmd), std::move(message->args), resolver, {}, from};
  if (!authority_->admits(from)) {
    resolver.reject(not_allowed(request.name));
    return;
  }
  if (request.name.starts_with(kPluginPrefix)) {
    dispatch_plugin(std::move(request));
    return;
  }
  // Copied because the request is moved into the handler, while the name is still needed if the
  // handler declines it.
  std::string name = request.name;
  if (!handler_(std::move(request))) resolver.reject(not_found(name));
}

void Dispatcher::dispatch_plugin(CommandRequest request) const {
  // Asked before any plugin is looked up, so a command without an entry is refused as not allowed
  // whether or not it exists.
  std::optional<AccessEntry> entry = authority_->allows(request.name, request.sender);
  if (!entry) {
    request.resolver.reject(not_allowed(request.name));
    return;
  }
  request.access.push_back(std::move(*entry));
  // "plugin:fs|read" splits into module "fs" and command "read". Both are views into request.name,
  // so the request must stay in place while the plugins are tried.
  std::string_view rest = std::string_view(request.name).substr(kPluginPrefix.size());
  std::size_t bar = rest.find('|');
  if (bar != std::string_view::npos) {
    std::string_view module = rest.substr(0, bar);
    std::string_view command = rest.substr(bar + 1);
    for (Plugin* plugin : plugins_) {
      // A plugin that declines the command does not end the search; with no taker, or no "|" in
      // the name, the answer is "not found".
      if (plugin->name() == module && plugin->handle(command, request)) return;
    }
  }
  request.resolver.reject(not_found(request.name));
}

}  // namespace velbrook
