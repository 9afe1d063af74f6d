/*
 * Assembles the desktop application and runs it. ShellBuilder gathers the command key, plugins,
 * handler and set-up step; its build opens the window system, creates the runtime and initialises
 * the modules, and hands everything to an Application only when no step failed. Application::run
 * then wires these parts into one WindowShellPlan, whose callbacks serve assets, dispatch page
 * commands and follow the theme. Core modules come before plugins both in initialisation and in
 * the dispatcher's list. The dispatcher and the bridge script must get the same command key.
 */
#include "shell/shell_builder.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "assets/serving.hpp"
#include "bridge/bridge_script.hpp"
#include "bridge/byte_transport.hpp"
#include "bridge/capability.hpp"
#include "bridge/command_key.hpp"
#include "bridge/dispatcher.hpp"
#include "core/panic.hpp"
#include "fs/file_reads.hpp"
#include "platform/window_shell.hpp"
#include "plugins/core_modules.hpp"
#include "shell/local_origin.hpp"
#include "shell/profile_folder.hpp"
#include "shell/program_folder.hpp"
#include "shell/window_theme.hpp"

namespace velbrook {
namespace {

// The home of last resort, for when HOME is unset or empty; without a passwd entry it is the root
// folder.
std::string passwd_home() {
  const passwd* pw = getpwuid(getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/";
}

std::optional<std::string> real_env(std::string_view name) {
  // A string_view need not end in a null byte, which getenv requires, hence the copy. A variable
  // set to nothing comes back as an empty string, not as nullopt.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// One task per page command; as many workers as the machine has cores, so a
// slow read does not hold up the others.
unsigned worker_count() {
  // hardware_concurrency may return 0 when the count is unknown; the minimum of 2 covers that and
  // single-core machines.
  return std::max(2u, std::thread::hardware_concurrency());
}

std::unique_ptr<ShellRuntime> make_runtime(const GeneratedContext& context) {
  auto runtime = std::make_unique<ShellRuntime>();
  runtime->folders = lookup_user_folders();
  runtime->tasks = std::make_unique<TaskPool>("async-worker", worker_count());
  // The folders must be looked up before this, as the scope is built from them.
  runtime->scope = std::make_unique<FileSystemScope>(
      context.capability.fs_allow, context.capability.fs_deny, scope_folders(runtime->folders));
  runtime->dialogs = make_dialog_host();
  runtime->opener = make_system_opener();
  runtime->reads = std::make_unique<ReadBudget>(read_budget_total(), kPageBufferLimit);
  runtime->core_modules.push_back(make_path_module());
  runtime->core_modules.push_back(make_app_module());
  return runtime;
}

std::optional<std::string> initialise(Plugin& plugin, const GeneratedContext& context,
                                      const ShellRuntime& runtime) {
  // The services are raw pointers into the runtime. They stay valid when build hands the runtime
  // on, because only its unique_ptr moves, not the object.
  if (std::optional<std::string> error = plugin.initialize(context, runtime.services())) {
    return "plugin \"" + std::string(plugin.name()) + "\" failed to initialise: " + *error;
  }
  return std::nullopt;
}

}  // namespace

ShellBuilder::ShellBuilder(std::string key)
    : command_key_(std::move(key)),
      handler_([](CommandRequest) { return false; }),
      setup_([](Application&) { return std::optional<std::string>{}; }) {}

ShellBuilder ShellBuilder::with_defaults() {
  return ShellBuilder(make_command_key());
}

ShellBuilder& ShellBuilder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

ShellBuilder& ShellBuilder::command_handler(CommandHandler handler) {
  handler_ = std::move(handler);
  return *this;
}

ShellBuilder& ShellBuilder::setup(SetupStep step) {
  setup_ = std::move(step);
  return *this;
}

// Consumes the builder: on success the key, plugins, handler and step are moved out. The first
// error ends the build with an empty `app`.
BuildOutcome ShellBuilder::build(GeneratedContext context) && {
  if (std::optional<std::string> error = init_window_system(context.identity.identifier)) {
    return {nullptr, "could not open the window system: " + *error};
  }
  std::unique_ptr<ShellRuntime> runtime = make_runtime(context);
  for (const auto& module : runtime->core_modules) {
    if (std::optional<std::string> error = initialise(*module, context, *runtime)) {
      return {nullptr, *error};
    }
  }
  for (const auto& plugin : plugins_) {
    if (std::optional<std::string> error = initialise(*plugin, context, *runtime)) {
      return {nullptr, *error};
    }
  }
  // The context moves here, after the modules saw it by reference, so a module must not keep that
  // reference past initialize.
  return {
      std::make_unique<Application>(std::move(context), std::move(runtime), std::move(command_key_),
                                    std::move(plugins_), std::move(handler_), std::move(setup_)),
      {}};
}

Application::Application(GeneratedContext context, std::unique_ptr<ShellRuntime> runtime,
                         std::string command_key, std::vector<std::unique_ptr<Plugin>> plugins,
                         CommandHandler handler, SetupStep setup)
    : context_(std::move(context)),
      runtime_(std::move(runtime)),
      command_key_(std::move(command_key)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      setup_(std::move(setup)) {}

void Application::run() {
  std::vector<Plugin*> modules;
  for (const auto& module : runtime_->core_modules) modules.push_back(module.get());
  for (const auto& plugin : plugins_) modules.push_back(plugin.get());
  // The key and handler are passed without a move, since the bridge script below still needs the
  // key.
  Dispatcher dispatcher(command_key_, std::move(modules), handler_,
                        std::make_unique<CapabilityAuthority>(context_.capability));

  WindowShellPlan plan;
  plan.context = &context_;
  plan.profile_folder = profile_folder(context_.identity.identifier, real_env, passwd_home());
  plan.scheme = std::string(kLocalScheme);
  plan.origin = std::string(LOCAL_APP_ORIGIN);
  // The trailing slash makes the first page match kLocalDocumentPrefix, which the bare origin does
  // not.
  plan.start_address = std::string(LOCAL_APP_ORIGIN) + "/";
  plan.downloads_folder =
      runtime_->folders.downloads.value_or(runtime_->folders.home + "/Downloads");
  plan.web_extensions_folder = program_folder() + "/" + std::string(kWebExtensionsFolder);
  plan.bridge_script = bridge_script(command_key_);
  // Script order: the bridge client, then the global API scripts, then the plugins' own in
  // registration order. Core modules are not asked for one.
  plan.page_scripts.push_back(bridge_client_script());
  for (const std::string& script : context_.global_api_scripts) plan.page_scripts.push_back(script);
  for (const auto& plugin : plugins_) {
    if (auto script = plugin->page_script()) plan.page_scripts.emplace_back(*script);
  }
  // Needs plan.profile_folder, set above. Like the dispatcher, it is a local that the callbacks
  // capture by reference, so both must outlive run_window_shell.
  WindowTheme theme(window_theme_file(plan.profile_folder));
  plan.window_background = theme.background();
  plan.theme_script = window_theme_script();
  plan.on_theme = [&theme](std::string_view shown) { return theme.page_showed(shown); };
  plan.serve = [this](std::string_view address) {
    return serve_asset(*context_.assets, LOCAL_APP_ORIGIN, address);
  };
  plan.on_command = [&dispatcher](std::string_view message, const CommandSender& sender,
                                  std::shared_ptr<ReplyChannel> reply) {
    dispatcher.dispatch(message, sender, std::move(reply));
  };
  plan.on_ready = [this]() -> std::optional<std::string> {
    context_.assets->prepare();
    // An error text from the step goes back to the window shell as the result of on_ready.
    return setup_(*this);
  };

  run_window_shell(plan);
  // Commands still in flight are dropped: the workers are not waited for.
  std::fflush(nullptr);
  // _Exit runs no destructors and flushes no stdio buffers, hence the fflush before it.
  std::_Exit(0);
}

}  // namespace velbrook
