// Page command messages through the parser and the dispatcher: every text
// gets exactly one answer, which is JSON; a message deeper than the limit is
// refused before parsing, and one within it parses to no deeper a value.
#include <memory>
#include <string>
#include <vector>

#include "bridge/capability.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/message.hpp"
#include "core/json_depth.hpp"
#include "fuzz_input.hpp"

namespace {

using namespace velbrook;

constexpr const char* kKey = "0123456789abcdefghij";

class Answers final : public ReplyChannel {
 public:
  void send(std::string reply) override { replies.push_back(std::move(reply)); }
  void send_bytes(FileBytes) override { replies.push_back("bytes"); }
  std::vector<std::string> replies;
};

// Answers every command of its module with the arguments it was given,
// written out again, as a result that repeats page input would.
class Echo final : public Plugin {
 public:
  explicit Echo(std::string name) : name_(std::move(name)) {}
  std::string_view name() const override { return name_; }
  std::optional<std::string> initialize(const GeneratedContext&, ShellServices) override {
    return {};
  }
  std::optional<std::string_view> page_script() const override { return {}; }
  bool handle(std::string_view command, CommandRequest& request) override {
    if (command == "missing") return false;
    request.resolver.resolve(request.args);
    return true;
  }

 private:
  std::string name_;
};

// The depth of a parsed value, found without recursion.
std::size_t depth_of(const nlohmann::json& value) {
  std::size_t deepest = 0;
  std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    auto [at, depth] = pending.back();
    pending.pop_back();
    if (!at->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const nlohmann::json& item : *at) pending.emplace_back(&item, depth + 1);
  }
  return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static AppCapability capability = [] {
    AppCapability c;
    for (const char* command : {"plugin:fs|read_dir", "plugin:fs|missing", "plugin:path|join"}) {
      c.commands.push_back({command, {"main"}, true});
    }
    return c;
  }();
  static Echo fs("fs");
  static Echo path("path");
  static const Dispatcher dispatcher(
      kKey, {&fs, &path},
      [](CommandRequest request) {
        if (request.name != "get_desktop_status") return false;
        request.resolver.resolve("online");
        return true;
      },
      std::make_unique<CapabilityAuthority>(capability));

  const std::string_view text = fuzz::text_of(data, size);
  std::variant<CommandMessage, MessageFault> parsed = parse_command_message(text);
  const bool too_deep = json_nests_deeper_than(text, kMaxMessageDepth);
  FUZZ_CHECK(too_deep == (std::get_if<MessageFault>(&parsed) != nullptr &&
                          std::get<MessageFault>(parsed) == MessageFault::too_deep));
  // The parser ends a text at a NUL byte; such a text is no message at all.
  if (text.find('\0') == std::string_view::npos) {
    const nlohmann::json whole = nlohmann::json::parse(text, nullptr, false);
    if (!whole.is_discarded()) FUZZ_CHECK(too_deep == (depth_of(whole) > kMaxMessageDepth));
  } else if (!too_deep) {
    FUZZ_CHECK(std::get<MessageFault>(parsed) == MessageFault::not_a_message);
  }

  for (const bool local : {true, false}) {
    auto answers = std::make_shared<Answers>();
    dispatcher.dispatch(text, {local ? "main" : "popup", "kestrin://localhost/", local}, answers);
    FUZZ_CHECK(answers->replies.size() == 1);
    const nlohmann::json reply = nlohmann::json::parse(answers->replies[0], nullptr, false);
    FUZZ_CHECK(reply.is_object() && reply.size() == 1 &&
               (reply.contains("ok") || reply.contains("err")));
  }
  return 0;
}
