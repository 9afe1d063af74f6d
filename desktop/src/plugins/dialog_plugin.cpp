/*
 * Answers the page's open, save and message commands with native dialogs. A command runs as a task
 * that reads the page's JSON leniently and hands a request to the dialog host, whose callback
 * later answers the page. For open and save that callback first widens the file-system scope by
 * what the user picked. Messages go through a queue instead, and a script injected into the page
 * routes alert there.
 */
#include "plugins/dialog_plugin.hpp"

#include "app/generated_context.hpp"
#include "bridge/fs_scope.hpp"
#include "fs/checked_file.hpp"
#include "plugins/command_task.hpp"
#include "plugins/dialog_host.hpp"
#include "plugins/message_queue.hpp"

namespace velbrook {
namespace {

// A missing field or one of another type counts as false: true sets the flag, while 1 or "true"
// does not.
bool flag(const nlohmann::json& options, const char* name) {
  auto field = options.find(name);
  return field != options.end() && field->is_boolean() && field->get<bool>();
}

// Keeps an empty string apart from a missing or non-string field, so value_or() fallbacks apply
// only to the latter.
std::optional<std::string> text(const nlohmann::json& options, const char* name) {
  auto field = options.find(name);
  if (field == options.end() || !field->is_string()) return std::nullopt;
  return field->get<std::string>();
}

// An extension as a filter of the window system's dialogs matches it: "*"
// alone, or a name free of the characters its file-name patterns give a
// meaning (those patterns are matched by recursion, one level per "*").
bool plain_extension(std::string_view extension) {
  return extension == "*" ||
         (!extension.empty() && extension.find_first_of("*?[]\\/") == std::string_view::npos);
}

std::vector<FileFilter> filters(const nlohmann::json& options) {
  std::vector<FileFilter> out;
  auto list = options.find("filters");
  if (list == options.end() || !list->is_array()) return out;
  for (const nlohmann::json& item : *list) {
    if (!item.is_object()) continue;
    FileFilter filter{text(item, "name").value_or(""), {}};
    auto extensions = item.find("extensions");
    if (extensions != item.end() && extensions->is_array()) {
      for (const nlohmann::json& extension : *extensions) {
        if (extension.is_string() && plain_extension(extension.get<std::string>())) {
          filter.extensions.push_back(extension.get<std::string>());
        }
      }
    }
    out.push_back(std::move(filter));
  }
  return out;
}

// A picked folder becomes readable for the rest of the run (its first level,
// or its whole tree when asked); a picked file becomes readable itself.
void grant_picks(FileSystemScope& scope, const std::vector<std::string>& paths, bool directory,
                 bool recursive) {
  for (const std::string& path : paths) {
    std::optional<std::string> canonical = canonical_for_check(path);
    // A path without a canonical form gets no grant, but the caller still reports it to the page.
    if (!canonical) continue;
    if (directory) {
      scope.grant_folder(*canonical, recursive);
    } else {
      scope.grant_file(*canonical);
    }
  }
}

// Tasks and dialog callbacks capture `this`, so the plugin has to outlive both.
class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  std::optional<std::string> initialize(const GeneratedContext& context,
                                        ShellServices services) override {
    services_ = services;
    product_name_ = context.identity.product_name;
    // The queue needs the dialog host, which is known only here; a message command before
    // initialize() would dereference null.
    messages_ = std::make_unique<MessageDialogQueue>(*services.dialogs);
    return std::nullopt;
  }
  std::optional<std::string_view> page_script() const override;
  bool handle(std::string_view command, CommandRequest& request) override {
    using Command =
        void (DialogPlugin::*)(const nlohmann::json&, const Resolver&, const std::string&);
    Command run = command == "open"      ? &DialogPlugin::open
                  : command == "save"    ? &DialogPlugin::save
                  : command == "message" ? &DialogPlugin::message
                                         : nullptr;
    // Unknown names, "confirm" among them, leave before the arguments are moved out of the
    // request.
    if (run == nullptr) return false;
    // The task gets its own copies of the resolver and window label, so it does not depend on the
    // request living until it runs.
    submit_command_task(
        *services_.tasks, request,
        [this, run, args = std::move(request.args), resolver = request.resolver,
         label = request.sender.window_label] { (this->*run)(args, resolver, label); });
    return true;
  }

 private:
  // Open and save nest their fields under "options"; anything but an object there becomes an empty
  // object, so every field takes its default.
  static nlohmann::json options_of(const nlohmann::json& args) {
    if (!args.is_object()) return nlohmann::json::object();
    auto options = args.find("options");
    return options != args.end() && options->is_object() ? *options : nlohmann::json::object();
  }

  static PickRequest pick_request(const nlohmann::json& options, const std::string& label) {
    return {label,
            text(options, "title").value_or(""),
            filters(options),
            flag(options, "multiple"),
            flag(options, "directory"),
            text(options, "defaultPath"),
            flag(options, "canCreateDirectories")};
  }

  void open(const nlohmann::json& args, const Resolver& resolver, const std::string& label) {
    const nlohmann::json options = options_of(args);
    PickRequest request = pick_request(options, label);
    // Read before the request is moved away, because the callback needs them after the host has
    // taken it.
    const bool multiple = request.multiple;
    const bool directory = request.directory;
    const bool recursive = flag(options, "recursive");
    services_.dialogs->pick(std::move(request), [this, resolver, multiple, directory, recursive](
                                                    std::optional<std::vector<std::string>> paths) {
      if (!paths) return resolver.resolve(nullptr);
      // The grant comes before the answer, so the page can read a path as soon as it learns of it.
      grant_picks(*services_.scope, *paths, directory, recursive);
      // The shape follows `multiple`: picking /a and /b gives ["/a","/b"], while a single pick
      // gives the string "/a". An empty list gives [] in the first case and null in the second.
      if (multiple) return resolver.resolve(*paths);
      resolver.resolve(paths->empty() ? nlohmann::json(nullptr) : nlohmann::json(paths->front()));
    });
  }

  // The file chosen to save to becomes readable for the rest of the run, as
  // a picked file does.
  void save(const nlohmann::json& args, const Resolver& resolver, const std::string& label) {
    PickRequest request = pick_request(options_of(args), label);
    // Overrides what the page asked for: a save dialog yields one file, and only the first path is
    // granted and returned.
    request.multiple = false;
    request.directory = false;
    request.save = true;
    services_.dialogs->pick(std::move(request),
                            [this, resolver](std::optional<std::vector<std::string>> paths) {
                              if (!paths || paths->empty()) return resolver.resolve(nullptr);
                              grant_picks(*services_.scope, {paths->front()}, false, false);
                              resolver.resolve(paths->front());
                            });
  }

  void message(const nlohmann::json& args, const Resolver& resolver, const std::string& label) {
    const auto field = [&](const char* name) {
      return args.is_object() ? text(args, name) : std::nullopt;
    };
    // Without a string title the product name is shown, as for the page's alert, which sends only
    // the message. The command is answered when this dialog closes, after any wait in the queue.
    messages_->show({label, field("title").value_or(product_name_), field("message").value_or("")},
                    [resolver] { resolver.resolve(nullptr); });
  }

  ShellServices services_;
  std::string product_name_;
  std::unique_ptr<MessageDialogQueue> messages_;
};

// The page's alert goes to a native message dialog without waiting for it;
// confirm becomes an asynchronous command the capability does not allow.
constexpr std::string_view kNativeDialogOverrides = R"js((() => {
  const internals = window.__DESKTOP_INTERNALS__;
  if (!internals) return;
  window.alert = function alert(message) {
    const text = arguments.length === 0 ? '' : String(message);
    internals.invoke('plugin:dialog|message', { message: text }).catch(() => {});
  };
  window.confirm = async function confirm(message) {
    const text = arguments.length === 0 ? '' : String(message);
    return internals.invoke('plugin:dialog|confirm', { message: text });
  };
})();
)js";

std::optional<std::string_view> DialogPlugin::page_script() const {
  return kNativeDialogOverrides;
}

}  // namespace

std::unique_ptr<Plugin> make_dialog_plugin() {
  return std::make_unique<DialogPlugin>();
}

}  // namespace velbrook
