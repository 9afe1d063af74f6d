#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "patience.hpp"

typedef struct _GMainContext GMainContext;
typedef struct _SoupSession SoupSession;
typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

namespace e2e {

// Drives page scripts of a running window through WebKit's remote inspector
// (the library serves it when WEBKIT_INSPECTOR_HTTP_SERVER is set).
class Inspector {
 public:
  // How `page` names the page to drive: by how its address begins, or by its
  // whole address.
  enum class Match { prefix, whole };

  // `page`: the address of the page to drive (the first such page the library
  // lists: the main window's, or one a page opened).
  Inspector(int port, std::string page, Match match = Match::prefix);
  ~Inspector();
  Inspector(const Inspector&) = delete;
  Inspector& operator=(const Inspector&) = delete;

  // Connects and waits for the page target; false when none shows in time.
  bool connect(std::chrono::milliseconds timeout);

  // The JSON value of an expression in the page, or nothing when it threw or
  // the page did not answer in time.
  std::optional<nlohmann::json> eval(const std::string& expression,
                                     std::chrono::milliseconds timeout = kPatience);

  // Settles a promise-valued expression: {"ok": value} or {"err": text}.
  std::optional<nlohmann::json> settle(const std::string& promise_expression,
                                       std::chrono::milliseconds timeout = kPatience);

  // The same in two steps, for a promise that settles only once the test has
  // acted (on a native dialog, say): the page variable it settles in, and what
  // it settled to there.
  std::optional<std::string> start_settling(const std::string& promise_expression,
                                            std::chrono::milliseconds timeout = kPatience);
  std::optional<nlohmann::json> settled_in(const std::string& slot,
                                           std::chrono::milliseconds timeout = kPatience);

  // Sends one protocol command to the page and returns its "result", or
  // nothing when it failed or did not answer in time.
  std::optional<nlohmann::json> call(const std::string& method, const nlohmann::json& params,
                                     std::chrono::milliseconds timeout = kPatience);

  // Polls an expression until it is true.
  bool wait_for(const std::string& expression, std::chrono::milliseconds timeout = kPatience);

  // The source of the command bridge, which runs in a script world of its
  // own (the page cannot read it; the debugger can), or nothing.
  std::optional<std::string> bridge_source();

  // Has the bridge post the text `message` (a script expression, so that a
  // long one need not travel whole) in place of the message of a status
  // command the page sends, and settles that command: {"ok": value} or
  // {"err": text}. The debugger stops the bridge where it posts and replaces
  // its message, so this is a message from the bridge's own world, written
  // by the test.
  std::optional<nlohmann::json> post_from_bridge(const std::string& message);

  void on_text(const std::string& text);

 private:
  bool page_listed();
  void pump(std::chrono::milliseconds slice);
  int send(const std::string& method, const nlohmann::json& params);
  std::optional<nlohmann::json> answer(int id, std::chrono::milliseconds timeout);
  std::optional<nlohmann::json> event(const std::string& method, std::chrono::milliseconds timeout);

  int port_;
  std::string page_;
  Match match_;
  std::string socket_path_;
  GMainContext* context_ = nullptr;
  SoupSession* session_ = nullptr;
  SoupWebsocketConnection* connection_ = nullptr;
  std::string target_;
  int next_id_ = 1;
  std::map<int, nlohmann::json> answers_;
  std::deque<nlohmann::json> events_;
  bool debugging_ = false;
  std::vector<std::string> content_scripts_;
};

}  // namespace e2e
