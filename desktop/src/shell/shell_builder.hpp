#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/generated_context.hpp"
#include "bridge/command.hpp"
#include "bridge/fs_scope.hpp"
#include "core/read_budget.hpp"
#include "core/task_pool.hpp"
#include "fs/user_folders.hpp"
#include "plugins/dialog_host.hpp"
#include "plugins/plugin.hpp"

namespace velbrook {

class Application;

// What the running shell owns besides the context and the plugins, and lends
// the plugins through `ShellServices`.
struct ShellRuntime {
  UserFolders folders;
  std::unique_ptr<TaskPool> tasks;
  std::unique_ptr<FileSystemScope> scope;
  std::unique_ptr<DialogHost> dialogs;
  std::unique_ptr<SystemOpener> opener;
  std::unique_ptr<ReadBudget> reads;
  // The shell's own core modules ("path", "app"), before the plugins.
  std::vector<std::unique_ptr<Plugin>> core_modules;

  ShellServices services() const {
    return {tasks.get(), scope.get(), dialogs.get(), opener.get(), &folders, reads.get()};
  }
};

// The set-up step: receives the finished application; an error text fails it.
using SetupStep = std::function<std::optional<std::string>(Application&)>;

class Application {
 public:
  Application(GeneratedContext context, std::unique_ptr<ShellRuntime> runtime,
              std::string command_key, std::vector<std::unique_ptr<Plugin>> plugins,
              CommandHandler handler, SetupStep setup);
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  const GeneratedContext& context() const { return context_; }

  // Runs the event loop on this thread and ends the process with exit code 0
  // when the last window closed.
  [[noreturn]] void run();

 private:
  GeneratedContext context_;
  std::unique_ptr<ShellRuntime> runtime_;
  std::string command_key_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  SetupStep setup_;
};

struct BuildOutcome {
  std::unique_ptr<Application> app;
  std::string error;  // debug text when `app` is empty
};

class ShellBuilder {
 public:
  // The shell's defaults with a fresh 20-character command key from 16 bytes
  // of the system random source; the default command handler answers nothing.
  static ShellBuilder with_defaults();

  ShellBuilder& plugin(std::unique_ptr<Plugin> plugin);
  ShellBuilder& command_handler(CommandHandler handler);
  ShellBuilder& setup(SetupStep step);
  const std::string& command_key() const { return command_key_; }

  // Initialises the window system, the shell's runtime and core modules, and
  // the plugins in registration order.
  BuildOutcome build(GeneratedContext context) &&;

 private:
  explicit ShellBuilder(std::string key);

  std::string command_key_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  CommandHandler handler_;
  SetupStep setup_;
};

}  // namespace velbrook
