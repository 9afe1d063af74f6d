#include "platform/gtk/web_extension/open_file_read.hpp"

#include <gio/gio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "platform/gtk/web_extension/script_calls.hpp"

namespace velbrook {
namespace {

// The read of an open file on a thread of its own: plain memory and a
// descriptor, nothing of the engine's.
struct FileRead {
  int file;
  unsigned char* into;
  std::uint64_t size;
  std::uint64_t got = 0;
  int error = 0;
};

// A new buffer's pages are faulted in as the read first writes them. In a
// virtual machine a fault of a small page costs about as much as copying 400
// KiB, so a 100 MiB read spent most of its time on its 25,600 faults: the whole
// huge pages inside the buffer are asked for instead (advice, which the kernel
// may ignore; nothing else of the memory changes).
void advise_huge_pages(unsigned char* into, std::uint64_t size) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto first = reinterpret_cast<std::uintptr_t>(into);
  const std::uintptr_t start = (first + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = (first + size) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

void read_file_into_buffer(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* read = static_cast<FileRead*>(data);
  advise_huge_pages(read->into, read->size);
  while (read->got < read->size) {
    const ssize_t got =
        pread(read->file, read->into + read->got, static_cast<std::size_t>(read->size - read->got),
              static_cast<off_t>(read->got));
    if (got > 0) {
      read->got += static_cast<std::uint64_t>(got);
    } else if (got == 0) {
      break;  // the file got shorter since the shell measured it
    } else if (errno != EINTR) {
      read->error = errno;
      break;
    }
  }
  close(std::exchange(read->file, -1));
  g_task_return_boolean(task, TRUE);
}

// An open file being read for a page, on the main thread: the buffer (kept
// alive while the thread writes into it) and the page's wait. Forgotten only
// once the read has ended, whatever became of the page meanwhile.
struct Reading {
  guint64 page;
  std::uint64_t document;
  std::string token;
  GObjectPtr<JSCValue> buffer;
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
  FileRead read;
};

std::map<std::uint64_t, std::unique_ptr<Reading>>& readings() {
  static std::map<std::uint64_t, std::unique_ptr<Reading>> all;
  return all;
}

void on_file_read(GObject*, GAsyncResult*, gpointer data) {
  auto at = readings().find(GPOINTER_TO_SIZE(data));
  if (at == readings().end()) return;
  std::unique_ptr<Reading> reading = std::move(at->second);
  readings().erase(at);
  done_with_file(reading->page, reading->token);
  auto state = pages().find(reading->page);
  if (state == pages().end() || state->second.document != reading->document) return;
  const FileRead& read = reading->read;
  if (read.error != 0) {
    const std::string text = std::string("failed to read the file: ") + g_strerror(read.error);
    call_with_text(reading->reject.get(), text.c_str());
  } else if (read.got != read.size) {
    call_with_text(reading->reject.get(), "the file changed while it was read");
  } else {
    call(reading->resolve.get(), reading->buffer.get());
  }
}

}  // namespace

void start_reading(guint64 page, const std::string& token, Result& result) {
  PageState& state = pages()[page];
  GObjectPtr<JSCValue> buffer = new_buffer(state.array_buffer.get(), result.size);
  gsize room = 0;
  void* into = buffer ? jsc_value_array_buffer_get_data(buffer.get(), &room) : nullptr;
  if (into == nullptr && result.size > 0) {
    refuse(page, token, result, "there is no room for the file's bytes in the page");
    return;
  }
  static std::uint64_t last = 0;
  const std::uint64_t id = ++last;
  auto reading = std::make_unique<Reading>(Reading{
      page,
      state.document,
      token,
      std::move(buffer),
      std::move(result.resolve),
      std::move(result.reject),
      {std::exchange(result.file, -1), static_cast<unsigned char*>(into), result.size},
  });
  FileRead* read = &reading->read;
  readings().emplace(id, std::move(reading));
  state.results.erase(token);
  // The task ends on this thread's loop, where the reading is forgotten.
  GObjectPtr<GTask> task = adopt(g_task_new(nullptr, nullptr, on_file_read, GSIZE_TO_POINTER(id)));
  g_task_set_task_data(task.get(), read, nullptr);
  g_task_run_in_thread(task.get(), read_file_into_buffer);
}

}  // namespace velbrook
