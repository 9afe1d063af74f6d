/*
 * Lists directories, reads files and reports metadata for the page, inside the file-system scope.
 * Each command runs as a task and goes the same way: check_path() turns the page's argument into a
 * canonical path within the scope, a CheckedFile opens that path, and the contents or metadata are
 * read through its descriptor. The resolver gets either one result or one rejection, which names
 * the path as the page gave it.
 */
#include "plugins/fs_plugin.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "bridge/fs_scope.hpp"
#include "fs/checked_file.hpp"
#include "fs/file_reads.hpp"
#include "fs/path_argument.hpp"
#include "plugins/command_task.hpp"

namespace velbrook {
namespace {

// What the file commands work with: the scope they check paths against and
// the budget file reads hold their bytes in.
struct FileServices {
  // Both are borrowed from the shell; tasks copy these pointers, so the objects must outlive every
  // task.
  const FileSystemScope* scope;
  ReadBudget* reads;
};

// A path the page named, in the form it named it (for messages) and in the
// canonical form that was checked against the scope.
struct CheckedPath {
  // May still contain links or "..", so it serves messages and the link test in stat_path(), while
  // the canonical form is opened.
  std::string shown;
  std::string canonical;
};

std::string shown_argument(const nlohmann::json& args) {
  auto path = args.find("path");
  if (path == args.end()) return "";
  // A value that is not a string appears as JSON, so {"path": 5} is reported as 5.
  return path->is_string() ? path->get<std::string>() : path->dump();
}

// Refuses with "forbidden path: <path>" anything that is not an absolute path
// inside the scope once links and ".." are resolved.
std::optional<CheckedPath> check_path(const nlohmann::json& args, const FileSystemScope& scope,
                                      const Resolver& resolver) {
  // An empty result means the resolver has already been rejected, so callers just return.
  auto path = args.is_object() ? args.find("path") : args.end();
  std::optional<std::string> named;
  if (path != args.end() && path->is_string()) named = path_from_argument(path->get<std::string>());
  std::optional<std::string> canonical = named ? canonical_for_check(*named) : std::nullopt;
  if (!canonical || !scope.allows(*canonical)) {
    resolver.reject("forbidden path: " + (named ? *named : shown_argument(args)));
    return std::nullopt;
  }
  return CheckedPath{*named, *canonical};
}

void read_dir(const nlohmann::json& args, const FileServices& files, const Resolver& resolver) {
  std::optional<CheckedPath> path = check_path(args, *files.scope, resolver);
  if (!path) return;
  const auto fail = [&](const std::string& error) {
    resolver.reject("failed to read directory at path: " + path->shown + " with error: " + error);
  };
  CheckedFile directory(path->canonical, CheckedFile::Kind::directory);
  if (directory.swapped()) return resolver.reject("forbidden path: " + path->shown);
  if (!directory.open()) return fail(system_error_text(directory.error()));
  auto listing = list_directory(directory.release());
  if (auto* failure = std::get_if<ReadFailure>(&listing)) return fail(failure->text);
  // Starts as an array so that an empty directory resolves to [] and not to null.
  nlohmann::json entries = nlohmann::json::array();
  for (const DesktopDirEntry& entry : std::get<std::vector<DesktopDirEntry>>(listing)) {
    entries.push_back({{"name", entry.name},
                       {"isDirectory", entry.is_directory},
                       {"isFile", entry.is_file},
                       {"isSymlink", entry.is_symlink}});
  }
  resolver.resolve(entries);
}

void read_file(const nlohmann::json& args, const FileServices& files, const Resolver& resolver) {
  std::optional<CheckedPath> path = check_path(args, *files.scope, resolver);
  if (!path) return;
  const auto fail = [&](const std::string& error) {
    resolver.reject("failed to open file at path: " + path->shown + " with error: " + error);
  };
  CheckedFile file(path->canonical, CheckedFile::Kind::file);
  if (file.swapped()) return resolver.reject("forbidden path: " + path->shown);
  if (!file.open()) return fail(system_error_text(file.error()));
  // The hold counts this read against the budget shared by all file reads, and the descriptor
  // passes into an OwnedFd.
  auto bytes = file_for_page(OwnedFd(file.release()), files.reads->hold());
  if (auto* failure = std::get_if<ReadFailure>(&bytes)) return fail(failure->text);
  resolver.resolve_bytes(std::move(std::get<FileBytes>(bytes)));
}

nlohmann::json time_ms(const timespec& at) {
  // Whole milliseconds, as integer division drops the rest: 1 s and 1,999,999 ns give 1001.
  return static_cast<double>(at.tv_sec) * 1000.0 + static_cast<double>(at.tv_nsec / 1000000);
}

void stat_path(const nlohmann::json& args, const FileServices& files, const Resolver& resolver) {
  std::optional<CheckedPath> path = check_path(args, *files.scope, resolver);
  if (!path) return;
  const auto fail = [&](const std::string& error) {
    resolver.reject("failed to get metadata of path: " + path->shown + " with error: " + error);
  };
  CheckedFile file(path->canonical, CheckedFile::Kind::metadata_only);
  if (file.swapped()) return resolver.reject("forbidden path: " + path->shown);
  if (!file.open()) return fail(system_error_text(file.error()));
  struct stat info;
  // Asks the open descriptor, so the metadata belongs to the object that was opened even if the
  // name now points elsewhere.
  if (fstat(file.fd(), &info) != 0) return fail(system_error_text(errno));
  // The named path itself may be a link to what was checked.
  struct stat own;
  // Canonical paths have their links resolved, so only the path as named can reveal one. When
  // lstat fails, the path counts as no link.
  const bool link = lstat(path->shown.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
  // For a link isFile and isDirectory are both false, yet size, times and readonly describe its
  // target. readonly means that no write bit is set for anyone: 0444 gives true, 0644 gives false,
  // whoever runs the shell.
  resolver.resolve({{"isFile", !link && S_ISREG(info.st_mode)},
                    {"isDirectory", !link && S_ISDIR(info.st_mode)},
                    {"isSymlink", link},
                    {"size", static_cast<std::uint64_t>(info.st_size)},
                    {"mtime", time_ms(info.st_mtim)},
                    {"atime", time_ms(info.st_atim)},
                    {"readonly", (info.st_mode & 0222) == 0}});
}

using FileCommand = void (*)(const nlohmann::json&, const FileServices&, const Resolver&);

class FsPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "fs"; }
  std::optional<std::string> initialize(const GeneratedContext&, ShellServices services) override {
    tasks_ = services.tasks;
    files_ = {services.scope, services.reads};
    return std::nullopt;
  }
  std::optional<std::string_view> page_script() const override { return std::nullopt; }
  bool handle(std::string_view command, CommandRequest& request) override {
    FileCommand run = command == "read_dir"    ? read_dir
                      : command == "read_file" ? read_file
                      : command == "stat"      ? stat_path
                                               : nullptr;
    if (run == nullptr) return false;
    // The task holds copies of the file services and the resolver and does not refer to the plugin
    // itself.
    submit_command_task(*tasks_, request,
                        [run, files = files_, args = std::move(request.args),
                         resolver = request.resolver] { run(args, files, resolver); });
    return true;
  }

 private:
  TaskPool* tasks_ = nullptr;
  FileServices files_{};
};

}  // namespace

std::unique_ptr<Plugin> make_fs_plugin() {
  return std::make_unique<FsPlugin>();
}

}  // namespace velbrook
