#pragma once

namespace velbrook {

class TaskPool;
class FileSystemScope;
class DialogHost;
class SystemOpener;
struct UserFolders;

// What the running shell lends its plugins: the task runtime, the file-system
// scope with this run's picks, and the window system's dialogs and opener.
struct ShellServices {
  TaskPool* tasks = nullptr;
  FileSystemScope* scope = nullptr;
  DialogHost* dialogs = nullptr;
  SystemOpener* opener = nullptr;
  const UserFolders* folders = nullptr;
};

}  // namespace velbrook
