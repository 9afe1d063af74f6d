#pragma once

#include <webkit2/webkit-web-extension.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/gtk/gobject_ptr.hpp"

namespace velbrook {

// One byte result of one page, until it is handed over or its reading starts:
// the page's array buffer as chunks fill it (array buffers live in the
// engine's own memory, so the bytes are written straight into it), or the
// open file to read; and the page's wait for it when the page asked first.
struct Result {
  std::uint64_t size = 0;
  std::uint64_t filled = 0;
  GObjectPtr<JSCValue> buffer;
  int file = -1;
  GObjectPtr<JSCValue> resolve;
  GObjectPtr<JSCValue> reject;
  guint expiry = 0;

  Result() = default;
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;
  ~Result();
  bool complete() const { return buffer && filled == size; }
};

// A local document of a page: the array-buffer constructor taken before any
// of its scripts ran (a script may replace the global one), and its results.
// `document` tells the page's documents apart.
struct PageState {
  GObjectPtr<JSCValue> array_buffer;
  std::map<std::string, std::unique_ptr<Result>> results;
  std::uint64_t document = 0;
};

// By page id. A page is forgotten when it goes, its results when its
// document does.
std::map<guint64, PageState>& pages();

// The extension as the web view's process loaded it.
WebKitWebExtension*& extension();

// Tells the shell it may give an open file's share of its read budget back.
void done_with_file(guint64 page, const std::string& token);

// The page's result under `token`, made (and set to expire) if it is new.
Result& result_for(guint64 page, const std::string& token);

bool is_local_page(guint64 page);

// Forgets a page's document: its results go, the shell hears of their files.
void forget_document(guint64 page);

// Hands the whole result to the waiting page and forgets it.
void deliver(guint64 page, const std::string& token, Result& result);

void refuse(guint64 page, const std::string& token, Result& result, const char* text);

// A result nobody took, or a wait for bytes that never came, ends after a
// while: the page hears that the result is gone.
void arm_expiry(guint64 page, const std::string& token, Result& result);

}  // namespace velbrook
