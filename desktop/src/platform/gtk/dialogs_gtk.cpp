// Native file, folder and message dialogs, shown on the main thread and modal
// to the window that asked.
#include <gtk/gtk.h>

#include <map>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/main_thread_gtk.hpp"
#include "platform/gtk/window_registry.hpp"
#include "platform/window_shell.hpp"

namespace velbrook {
namespace {

// The returned filter carries a floating reference that the chooser takes over when the filter is
// added, so nothing here unrefs it.
GtkFileFilter* file_filter(const FileFilter& filter) {
  GtkFileFilter* out = gtk_file_filter_new();
  gtk_file_filter_set_name(out, filter.name.c_str());
  for (const std::string& extension : filter.extensions) {
    if (extension == "*") {
      gtk_file_filter_add_pattern(out, "*");
      continue;
    }
    // The file systems here tell case apart; a filter for "pdf" also shows
    // "REPORT.PDF".
    std::string pattern = "*.";
    // An ASCII letter becomes a bracket of both cases and other characters stay as they are: "mp3"
    // gives "*.[mM][pP]3".
    for (char c : extension) {
      if (g_ascii_isalpha(c)) {
        pattern += '[';
        pattern += g_ascii_tolower(c);
        pattern += g_ascii_toupper(c);
        pattern += ']';
      } else {
        pattern += c;
      }
    }
    gtk_file_filter_add_pattern(out, pattern.c_str());
  }
  return out;
}

// One file or folder dialog from request to answer. It is made with new and deletes itself in
// on_response, because run returns while the dialog is still open. The job has to hold the chooser
// meanwhile: GTK keeps no reference to a native dialog for the caller.
struct PickJob {
  PickRequest request;
  std::function<void(std::optional<std::vector<std::string>>)> done;
  GObjectPtr<GtkFileChooserNative> chooser;

  // Save is tested first, so a request with both save and directory set gets a save dialog.
  GtkFileChooserAction action() const {
    if (request.save) return GTK_FILE_CHOOSER_ACTION_SAVE;
    return request.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  }

  // A folder to start in, or a file: for a save, the file's folder and its
  // name as the one offered.
  void start_at(GtkFileChooser* files, const std::string& start) const {
    if (g_file_test(start.c_str(), G_FILE_TEST_IS_DIR)) {
      gtk_file_chooser_set_current_folder(files, start.c_str());
    } else if (!request.save) {
      gtk_file_chooser_set_filename(files, start.c_str());
    } else {
      // "/srv/docs/report.pdf" splits into "/srv/docs" and "report.pdf". If the folder does not
      // exist, the dialog picks its own starting folder and the name is still offered.
      GCharPtr folder(g_path_get_dirname(start.c_str()));
      GCharPtr name(g_path_get_basename(start.c_str()));
      if (g_file_test(folder.get(), G_FILE_TEST_IS_DIR)) {
        gtk_file_chooser_set_current_folder(files, folder.get());
      }
      gtk_file_chooser_set_current_name(files, name.get());
    }
  }

  void run() {
    chooser = adopt(
        gtk_file_chooser_native_new(request.title.empty() ? nullptr : request.title.c_str(),
                                    window_for(request.window_label), action(), nullptr, nullptr));
    GtkFileChooser* files = GTK_FILE_CHOOSER(chooser.get());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser.get()), TRUE);
    // A save has one target, so multiple is ignored for it.
    gtk_file_chooser_set_select_multiple(files, request.multiple && !request.save);
    gtk_file_chooser_set_create_folders(files, request.can_create_directories || request.save);
    gtk_file_chooser_set_do_overwrite_confirmation(files, request.save);
    // on_response reads plain paths, which only local files are sure to have.
    gtk_file_chooser_set_local_only(files, TRUE);
    for (const FileFilter& filter : request.filters) {
      gtk_file_chooser_add_filter(files, file_filter(filter));
    }
    if (request.default_path) start_at(files, *request.default_path);
    g_signal_connect(chooser.get(), "response", G_CALLBACK(&PickJob::on_response), this);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser.get()));
  }

  static void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    auto* job = static_cast<PickJob*>(data);
    // Stays without a value when the dialog is cancelled or closed, so the caller can tell that
    // from an accepted choice.
    std::optional<std::vector<std::string>> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
      chosen.emplace();
      GStringListPtr names(gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog)));
      for (GSList* item = names.get(); item != nullptr; item = item->next) {
        chosen->emplace_back(static_cast<char*>(item->data));
      }
    }
    // The callback is a member of the job, so it runs before the delete, which also drops the
    // job's reference to the dialog.
    job->done(std::move(chosen));
    delete job;
  }
};

// Lives like PickJob, but keeps no pointer to its dialog: GTK owns a toplevel window until it is
// destroyed, as on_response does.
struct MessageJob {
  MessageRequest request;
  std::function<void()> done;

  void run() {
    // The text goes in through "%s" so that a percent sign in the message is shown as it is.
    GtkWidget* dialog = gtk_message_dialog_new(
        window_for(request.window_label),
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", request.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    g_signal_connect(dialog, "response", G_CALLBACK(&MessageJob::on_response), this);
    gtk_widget_show_all(dialog);
  }

  static void on_response(GtkDialog* dialog, gint, gpointer data) {
    auto* job = static_cast<MessageJob*>(data);
    gtk_widget_destroy(GTK_WIDGET(dialog));
    job->done();
    delete job;
  }
};

class GtkDialogHost final : public DialogHost {
 public:
  // Returns without waiting for the user; done runs later, from the dialog's response on the main
  // thread.
  void pick(PickRequest request,
            std::function<void(std::optional<std::vector<std::string>>)> done) override {
    on_main_thread(new PickJob{std::move(request), std::move(done), nullptr});
  }
  void message(MessageRequest request, std::function<void()> done) override {
    on_main_thread(new MessageJob{std::move(request), std::move(done)});
  }
};

}  // namespace

std::unique_ptr<DialogHost> make_dialog_host() {
  return std::make_unique<GtkDialogHost>();
}

}  // namespace velbrook
