/*
 * Starts the application in a fixed sequence: the builder is configured first, the context is then
 * created on a separate thread, and both are moved into the build step that yields the
 * application. A context that cannot be created ends the process with status 101, while a failed
 * build panics with the reported error.
 */
#include "app/run.hpp"

#include <cstdio>
#include <cstdlib>

#include "app/generated_context.hpp"
#include "app/status_command.hpp"
#include "core/named_thread.hpp"
#include "core/panic.hpp"
#include "plugins/dialog_plugin.hpp"
#include "plugins/fs_plugin.hpp"
#include "plugins/shell_plugin.hpp"
#include "shell/shell_builder.hpp"

namespace velbrook {
namespace {

// The context is one very large straight-line construction; it gets a stack
// of its own instead of the main thread's.
constexpr std::size_t kContextStack = 8 * 1024 * 1024;

}  // namespace

void run() {
  ShellBuilder builder = ShellBuilder::with_defaults();
  builder.plugin(make_fs_plugin()).plugin(make_dialog_plugin()).plugin(make_shell_plugin());
  builder.command_handler(handle_app_command);
  builder.setup([](Application&) { return std::optional<std::string>{}; });

  EmbeddedAssetSetDescriptor descriptor = embedded_asset_set_descriptor();
  // The lambda holds its own copy of the descriptor, so the other thread does not refer to this
  // stack frame.
  std::optional<GeneratedContext> context = run_on_named_thread<GeneratedContext>(
      "context-creation", kContextStack, [descriptor] { return run_context_creation(descriptor); });
  if (!context) {
    std::fputs("the generated application context panicked during creation\n", stderr);
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams, hence the explicit
    // flush before it.
    std::_Exit(101);
  }

  BuildOutcome built = std::move(builder).build(std::move(*context));
  if (!built.app) panic("error while running Velbrook Desktop application: " + built.error);
  built.app->run();
}

void app_main() {
  run();
}

}  // namespace velbrook
