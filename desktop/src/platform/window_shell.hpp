#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/generated_context.hpp"
#include "assets/serving.hpp"
#include "bridge/authority.hpp"
#include "bridge/command.hpp"
#include "fs/user_folders.hpp"
#include "plugins/dialog_host.hpp"
#include "shell/window_theme.hpp"

namespace velbrook {

// What the platform-neutral shell hands the window system. The platform turns
// window-system events into calls of these and back; it decides nothing.
struct WindowShellPlan {
  const GeneratedContext* context = nullptr;
  std::string profile_folder;
  std::string scheme;
  std::string origin;
  std::string start_address;
  // Where downloads of the page are saved.
  std::string downloads_folder;
  // The folder of the shell's extension for the web view's process.
  std::string web_extensions_folder;
  // Injected into the bridge's own script world of a local top document (the
  // only world where the command channel exists), before its page scripts.
  std::string bridge_script;
  // Injected in this order into the page's world of a local top document,
  // before any script of the document runs.
  std::vector<std::string> page_scripts;
  // The window's and its web view's colour until the page paints.
  Rgb window_background;
  // Injected into the bridge's script world after the bridge script; reports
  // the page's theme on `kThemeChannel`.
  std::string theme_script;
  // Each theme a local top document reports (main thread): the colour to
  // show from now on, when it changed.
  std::function<std::optional<Rgb>(std::string_view theme)> on_theme;
  std::function<AssetResponse(std::string_view address)> serve;
  std::function<void(std::string_view message, const CommandSender& sender,
                     std::shared_ptr<ReplyChannel> reply)>
      on_command;
  // Runs once the windows exist; an error text fails the set-up.
  std::function<std::optional<std::string>()> on_ready;
};

// The signed-in user's home, documents, downloads and desktop folders.
UserFolders lookup_user_folders();

// The window system's file, folder and message dialogs, modal to the window
// of the label they name.
std::unique_ptr<DialogHost> make_dialog_host();

// The system's default handlers for addresses.
std::unique_ptr<SystemOpener> make_system_opener();

// Opens the window system, its windows' class `application_id`; an error
// text when it cannot be initialised.
std::optional<std::string> init_window_system(const std::string& application_id);

// Runs the event loop on the calling thread: once it is ready, creates the
// windows marked to be created at start and calls `on_ready`; a failure there
// panics with "Failed to setup app: ". Returns when the last window closed.
void run_window_shell(const WindowShellPlan& plan);

}  // namespace velbrook
