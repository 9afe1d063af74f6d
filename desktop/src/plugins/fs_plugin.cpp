#include "plugins/fs_plugin.hpp"

namespace velbrook {
namespace {

// Registered under its name and in its place in the start-up order; it answers
// no command yet, so every command of its module ends as not found.
class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  std::optional<std::string> initialize(const GeneratedContext&) override { return std::nullopt; }
  std::optional<std::string_view> page_script() const override { return std::nullopt; }
  bool handle(std::string_view, CommandRequest&) override { return false; }
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() {
  return std::make_unique<FsPlugin>();
}

}  // namespace velbrook
