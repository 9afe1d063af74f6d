#pragma once

#include <webkit2/webkit2.h>

#include <map>
#include <string>

#include "core/read_budget.hpp"

namespace velbrook {

// Hands one web view's byte results to the shell's extension in the view's
// process (bridge/byte_transport.hpp), once the page has been told their
// token. Main thread only.
class ByteHandover {
 public:
  // Hears when the extension is done with an open file, and when it went
  // with its process. The hand-over outlives the view.
  void watch(WebKitWebView* view);

  // An open file goes as itself and keeps its share of the read budget until
  // the extension is done with it; other bytes go chunk by chunk.
  void hand_over(WebKitWebView* view, std::string token, FileBytes bytes);

 private:
  static gboolean on_page_message(WebKitWebView*, WebKitUserMessage* message, gpointer data);
  static void on_web_process_gone(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data);

  // By token.
  std::map<std::string, ReadBudget::Hold> open_files_;
};

}  // namespace velbrook
