/*
 * Holds each page's byte results under page id and token until they are handed over, refused or
 * expired. `result_for` makes an entry and starts its timer; `deliver` and `refuse` both end it
 * through `forget`, which also tells the shell when a file was held. `forget_document` drops all
 * of a page's entries at once.
 */
#include "platform/gtk/web_extension/page_results.hpp"

#include <unistd.h>

#include <utility>

#include "bridge/byte_transport.hpp"
#include "platform/gtk/web_extension/script_calls.hpp"

namespace velbrook {
namespace {

Result* find(guint64 page, const std::string& token) {
  auto at = pages().find(page);
  if (at == pages().end()) return nullptr;
  auto result = at->second.results.find(token);
  return result == at->second.results.end() ? nullptr : result->second.get();
}

void forget(guint64 page, const std::string& token) {
  auto at = pages().find(page);
  if (at == pages().end()) return;
  auto result = at->second.results.find(token);
  if (result == at->second.results.end()) return;
  // Erasing runs `~Result`, which closes the descriptor, so whether there was one must be read
  // before.
  const bool file = result->second->file >= 0;
  at->second.results.erase(result);
  if (file) done_with_file(page, token);
}

struct Expiry {
  guint64 page;
  std::string token;
};

}  // namespace

Result::~Result() {
  if (expiry != 0) g_source_remove(expiry);
  if (file >= 0) close(file);
}

std::map<guint64, PageState>& pages() {
  static std::map<guint64, PageState> all;
  return all;
}

WebKitWebExtension*& extension() {
  static WebKitWebExtension* the_extension = nullptr;
  return the_extension;
}

void done_with_file(guint64 page, const std::string& token) {
  WebKitWebPage* web_page = webkit_web_extension_get_page(extension(), page);
  if (web_page == nullptr) return;  // a view that went takes its files along
  const std::string name(kFileDoneMessage);
  const std::string type(kFileDoneMessageType);
  webkit_web_page_send_message_to_view(
      web_page, webkit_user_message_new(name.c_str(), g_variant_new(type.c_str(), token.c_str())),
      nullptr, nullptr, nullptr);
}

void forget_document(guint64 page) {
  auto at = pages().find(page);
  if (at == pages().end()) return;
  // Moved out first, as the next assignment resets the whole state: without its constructor the
  // page no longer counts as local, and the document number goes up by one, say from 4 to 5.
  std::map<std::string, std::unique_ptr<Result>> results = std::move(at->second.results);
  at->second = PageState{nullptr, {}, at->second.document + 1};
  for (const auto& [token, result] : results) {
    if (result->file >= 0) done_with_file(page, token);
  }
}

void deliver(guint64 page, const std::string& token, Result& result) {
  // `forget` destroys `result`, so what the call needs is taken out first, and the page's function
  // runs with the entry already gone.
  GObjectPtr<JSCValue> buffer = std::move(result.buffer);
  GObjectPtr<JSCValue> resolve = std::move(result.resolve);
  forget(page, token);
  call(resolve.get(), buffer.get());
}

void refuse(guint64 page, const std::string& token, Result& result, const char* text) {
  GObjectPtr<JSCValue> reject = std::move(result.reject);
  forget(page, token);
  if (reject) call_with_text(reject.get(), text);
}

void arm_expiry(guint64 page, const std::string& token, Result& result) {
  if (result.expiry != 0) g_source_remove(result.expiry);
  // The callback is given page and token, not a pointer to the result, and looks the result up
  // when it fires. The `Expiry` is freed with its source, whether that fired or was cancelled.
  result.expiry = g_timeout_add_seconds_full(
      G_PRIORITY_DEFAULT, kUntakenBytesSeconds,
      [](gpointer data) -> gboolean {
        auto* expiry = static_cast<Expiry*>(data);
        if (Result* gone = find(expiry->page, expiry->token)) {
          // This source ends by its return value, so `~Result` must not remove it as well.
          gone->expiry = 0;
          refuse(expiry->page, expiry->token, *gone, "the result is no longer available");
        }
        return G_SOURCE_REMOVE;
      },
      new Expiry{page, token}, [](gpointer data) { delete static_cast<Expiry*>(data); });
}

Result& result_for(guint64 page, const std::string& token) {
  // This makes a missing page entry too, so the message handlers ask `is_local_page` first.
  std::unique_ptr<Result>& slot = pages()[page].results[token];
  if (!slot) {
    slot = std::make_unique<Result>();
    arm_expiry(page, token, *slot);
  }
  return *slot;
}

bool is_local_page(guint64 page) {
  auto state = pages().find(page);
  return state != pages().end() && state->second.array_buffer;
}

}  // namespace velbrook
