/*
 * Answers the page's path and application identity commands through two plugins. `initialize`
 * stores a pointer to the user folders or the identity, and `handle` reads through it, so it must
 * run first and what it points to must outlive the plugin. `handle` returns true once it has
 * resolved or rejected the request, and false, with no answer given, for a command it does not
 * know. The path work itself is done by `path_text`; the code here checks arguments and picks the
 * function.
 */
#include "plugins/core_modules.hpp"

#include <unistd.h>

#include <climits>

#include "app/generated_context.hpp"
#include "fs/user_folders.hpp"
#include "plugins/path_text.hpp"

namespace velbrook {
namespace {

// A missing field, one that is not a string and arguments that are no object all give nothing, so
// callers cannot tell them apart.
std::optional<std::string> text_field(const nlohmann::json& args, const char* name) {
  if (!args.is_object()) return std::nullopt;
  auto field = args.find(name);
  if (field == args.end() || !field->is_string()) return std::nullopt;
  return field->get<std::string>();
}

std::optional<std::vector<std::string>> text_list(const nlohmann::json& args, const char* name) {
  if (!args.is_object()) return std::nullopt;
  auto field = args.find(name);
  if (field == args.end() || !field->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const nlohmann::json& item : *field) {
    // One wrong item fails the whole list: ["a", 1] gives nothing rather than ["a"], while an
    // empty array gives an empty list.
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::string working_folder() {
  char buffer[PATH_MAX];
  // `getcwd` fails when, for one, the folder has been deleted or its path is longer than the
  // buffer; the root then stands in.
  return getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}

class PathModule final : public Plugin {
 public:
  std::string_view name() const override { return "path"; }
  std::optional<std::string> initialize(const GeneratedContext&, ShellServices services) override {
    folders_ = services.folders;
    return std::nullopt;
  }
  std::optional<std::string_view> page_script() const override { return std::nullopt; }

  bool handle(std::string_view command, CommandRequest& request) override {
    const nlohmann::json& args = request.args;
    const Resolver& resolver = request.resolver;
    const auto invalid = [&](const char* needs) {
      resolver.reject("invalid arguments for path " + std::string(command) + ": " + needs);
    };
    if (command == "join" || command == "resolve") {
      std::optional<std::vector<std::string>> parts = text_list(args, "paths");
      // The comma yields true after the rejection: the command was known and has had its answer.
      if (!parts) return invalid("`paths` must be a list of texts"), true;
      // Only `resolve` depends on the process's working folder, read anew for each request.
      resolver.resolve(command == "join" ? path_text::join(*parts)
                                         : path_text::resolve(*parts, working_folder()));
      return true;
    }
    if (command == "resolve_directory") {
      resolve_directory(args, resolver);
      return true;
    }
    using PathCommand = nlohmann::json (*)(const std::string&, const nlohmann::json&);
    // The remaining commands all need `path`, so each branch only picks a function and the shared
    // check and answer follow once. The lambdas capture nothing, which lets them convert to this
    // plain function pointer.
    PathCommand run = nullptr;
    if (command == "normalize") {
      run = [](const std::string& p, const nlohmann::json&) -> nlohmann::json {
        return path_text::normalize(p);
      };
    } else if (command == "dirname") {
      run = [](const std::string& p, const nlohmann::json&) -> nlohmann::json {
        return path_text::dirname(p);
      };
    } else if (command == "extname") {
      run = [](const std::string& p, const nlohmann::json&) -> nlohmann::json {
        return path_text::extname(p);
      };
    } else if (command == "is_absolute") {
      run = [](const std::string& p, const nlohmann::json&) -> nlohmann::json {
        return path_text::is_absolute(p);
      };
    } else if (command == "basename") {
      run = [](const std::string& p, const nlohmann::json& a) -> nlohmann::json {
        // `ext` is optional: when it is missing or not a string, `basename` gets an empty optional
        // instead of the request failing.
        return path_text::basename(p, text_field(a, "ext"));
      };
    } else {
      // Decided before `path` is looked at, so an unknown command is never rejected for its
      // arguments.
      return false;
    }
    // For `basename` with a `path` of 7 the page hears "invalid arguments for path basename:
    // `path` must be a text".
    std::optional<std::string> path = text_field(args, "path");
    if (!path) return invalid("`path` must be a text"), true;
    resolver.resolve(run(*path, args));
    return true;
  }

 private:
  // The user folders by the names the scope uses for them.
  void resolve_directory(const nlohmann::json& args, const Resolver& resolver) const {
    std::optional<std::string> directory = text_field(args, "directory");
    std::optional<std::string> folder;
    // An empty optional equals none of these names, so a missing `directory` leaves `folder` unset
    // and is rejected like an unknown one, with nothing after the colon.
    if (directory == "home") folder = folders_->home;
    if (directory == "document") folder = folders_->documents;
    if (directory == "download") folder = folders_->downloads;
    if (directory == "desktop") folder = folders_->desktop;
    if (!folder) {
      resolver.reject("unknown base directory: " + directory.value_or(""));
      return;
    }
    // `path` may be left out; an empty text is then joined to the folder.
    resolver.resolve(path_text::join({*folder, text_field(args, "path").value_or("")}));
  }

  const UserFolders* folders_ = nullptr;
};

// The identity the page may read.
class AppModule final : public Plugin {
 public:
  std::string_view name() const override { return "app"; }
  std::optional<std::string> initialize(const GeneratedContext& context, ShellServices) override {
    // Points into the caller's context, so the values are read when the page asks, not copied
    // here.
    identity_ = &context.identity;
    return std::nullopt;
  }
  std::optional<std::string_view> page_script() const override { return std::nullopt; }
  bool handle(std::string_view command, CommandRequest& request) override {
    if (command == "version") {
      request.resolver.resolve(identity_->version.text());
    } else if (command == "name") {
      request.resolver.resolve(identity_->product_name);
    } else if (command == "identifier") {
      request.resolver.resolve(identity_->identifier);
    } else {
      return false;
    }
    return true;
  }

 private:
  const AppIdentity* identity_ = nullptr;
};

}  // namespace

std::unique_ptr<Plugin> make_path_module() {
  return std::make_unique<PathModule>();
}

std::unique_ptr<Plugin> make_app_module() {
  return std::make_unique<AppModule>();
}

}  // namespace velbrook
