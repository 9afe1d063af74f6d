#pragma once

namespace velbrook {

class TaskPool;
class FileSystemScope;
class DialogHost;
class SystemOpener;
class ReadBudget;
struct UserFolders;

// What the running shell lends its plugins: the task runtime, the file-system
// scope with this run's picks, the window system's dialogs and opener, the
// user's folders and the budget of bytes file reads may hold at once.
struct ShellServices {
  TaskPool* tasks = nullptr;
  FileSystemScope* scope = nullptr;
  DialogHost* dialogs = nullptr;
  SystemOpener* opener = nullptr;
  const UserFolders* folders = nullptr;
  ReadBudget* reads = nullptr;
};

}  // namespace velbrook
