// The system's default handlers for addresses, and the user's folders.
#include <gtk/gtk.h>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/main_thread_gtk.hpp"
#include "platform/window_shell.hpp"

namespace velbrook {
namespace {

// One launch of an address. The job deletes itself in on_launched, since run only starts the
// launch and returns before its outcome is known.
struct OpenJob {
  std::string address;
  std::function<void(std::optional<std::string>)> done;

  void run() {
    GObjectPtr<GdkAppLaunchContext> launch =
        adopt(gdk_display_get_app_launch_context(gdk_display_get_default()));
    g_app_info_launch_default_for_uri_async(address.c_str(), G_APP_LAUNCH_CONTEXT(launch.get()),
                                            nullptr, &OpenJob::on_launched, this);
  }

  static void on_launched(GObject*, GAsyncResult* result, gpointer data) {
    auto* job = static_cast<OpenJob*>(data);
    GError* failure = nullptr;
    const bool launched = g_app_info_launch_default_for_uri_finish(result, &failure);
    // failure stays null unless the launch fails. Owning it here frees the error when the function
    // ends, after its message has been copied into the string for done.
    GErrorPtr error(failure);
    if (launched) {
      // No value means success; a string is the reason for the failure.
      job->done(std::nullopt);
    } else {
      job->done(std::string(error ? error->message : "nothing could open it"));
    }
    delete job;
  }
};

class GioOpener final : public SystemOpener {
 public:
  void open(std::string address, std::function<void(std::optional<std::string>)> done) override {
    on_main_thread(new OpenJob{std::move(address), std::move(done)});
  }
};

}  // namespace

std::unique_ptr<SystemOpener> make_system_opener() {
  return std::make_unique<GioOpener>();
}

UserFolders lookup_user_folders() {
  // GLib owns the returned string, so it is copied. A folder the user's setup does not define
  // comes back as null and is passed on as no value.
  const auto special = [](GUserDirectory which) -> std::optional<std::string> {
    const char* folder = g_get_user_special_dir(which);
    if (folder == nullptr) return std::nullopt;
    return std::string(folder);
  };
  return {g_get_home_dir(), special(G_USER_DIRECTORY_DOCUMENTS), special(G_USER_DIRECTORY_DOWNLOAD),
          special(G_USER_DIRECTORY_DESKTOP)};
}

}  // namespace velbrook
