#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velbrook {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

// What a file or folder dialog asks the user for: files or folders to open,
// or (`save`) one file to save, which need not exist yet.
struct PickRequest {
  std::string window_label;  // the dialog is modal to this window
  std::string title;
  std::vector<FileFilter> filters;
  bool multiple = false;
  bool directory = false;
  std::optional<std::string> default_path;
  bool can_create_directories = false;
  bool save = false;
};

struct MessageRequest {
  std::string window_label;
  std::string title;
  std::string message;
};

// The window system's dialogs. Callable from any thread: the dialog is handed
// to the event loop and shown on the main thread, and the answer comes back
// there once the user closed it.
class DialogHost {
 public:
  virtual ~DialogHost() = default;
  // The chosen paths, or nothing when the dialog was cancelled.
  virtual void pick(PickRequest request,
                    std::function<void(std::optional<std::vector<std::string>>)> done) = 0;
  // `done` runs once the user closed the dialog, never inside this call.
  virtual void message(MessageRequest request, std::function<void()> done) = 0;
};

// Hands an address to the system's default handler (browser, mail program,
// telephone program). Callable from any thread; `done` gets an error text
// when nothing could open it.
class SystemOpener {
 public:
  virtual ~SystemOpener() = default;
  virtual void open(std::string address, std::function<void(std::optional<std::string>)> done) = 0;
};

}  // namespace velbrook
