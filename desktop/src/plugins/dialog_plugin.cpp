#include "plugins/dialog_plugin.hpp"

#include "app/generated_context.hpp"
#include "bridge/fs_scope.hpp"
#include "fs/checked_file.hpp"
#include "plugins/command_task.hpp"
#include "plugins/dialog_host.hpp"
#include "plugins/message_queue.hpp"

namespace velbrook {
namespace {

bool flag(const nlohmann::json& options, const char* name) {
  auto field = options.find(name);
  return field != options.end() && field->is_boolean() && field->get<bool>();
}

std::optional<std::string> text(const nlohmann::json& options, const char* name) {
  auto field = options.find(name);
  if (field == options.end() || !field->is_string()) return std::nullopt;
  return field->get<std::string>();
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
        if (extension.is_string()) filter.extensions.push_back(extension.get<std::string>());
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
    if (!canonical) continue;
    if (directory) {
      scope.grant_folder(*canonical, recursive);
    } else {
      scope.grant_file(*canonical);
    }
  }
}

class DialogPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "dialog"; }
  std::optional<std::string> initialize(const GeneratedContext& context,
                                        ShellServices services) override {
    services_ = services;
    product_name_ = context.identity.product_name;
    messages_ = std::make_unique<MessageDialogQueue>(*services.dialogs);
    return std::nullopt;
  }
  std::optional<std::string_view> page_script() const override;
  bool handle(std::string_view command, CommandRequest& request) override {
    if (command == "open") {
      submit_command_task(*services_.tasks, request,
                          [this, args = std::move(request.args), resolver = request.resolver,
                           label = request.sender.window_label] { open(args, resolver, label); });
      return true;
    }
    if (command == "message") {
      submit_command_task(
          *services_.tasks, request,
          [this, args = std::move(request.args), resolver = request.resolver,
           label = request.sender.window_label] { message(args, resolver, label); });
      return true;
    }
    return false;
  }

 private:
  void open(const nlohmann::json& args, const Resolver& resolver, const std::string& label) {
    const nlohmann::json options =
        args.is_object() && args.contains("options") && args["options"].is_object()
            ? args["options"]
            : nlohmann::json::object();
    PickRequest request{label,
                        text(options, "title").value_or(""),
                        filters(options),
                        flag(options, "multiple"),
                        flag(options, "directory"),
                        text(options, "defaultPath"),
                        flag(options, "canCreateDirectories")};
    const bool multiple = request.multiple;
    const bool directory = request.directory;
    const bool recursive = flag(options, "recursive");
    services_.dialogs->pick(std::move(request), [this, resolver, multiple, directory, recursive](
                                                    std::optional<std::vector<std::string>> paths) {
      if (!paths) return resolver.resolve(nullptr);
      grant_picks(*services_.scope, *paths, directory, recursive);
      if (multiple) return resolver.resolve(*paths);
      resolver.resolve(paths->empty() ? nlohmann::json(nullptr) : nlohmann::json(paths->front()));
    });
  }

  void message(const nlohmann::json& args, const Resolver& resolver, const std::string& label) {
    const auto field = [&](const char* name) {
      return args.is_object() ? text(args, name) : std::nullopt;
    };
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
