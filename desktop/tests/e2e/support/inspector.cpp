/*
 * Drives a page over the remote inspector's websocket. connect() finds the socket in the server's
 * HTTP listing, opens it and waits for the page's target; commands then travel wrapped in messages
 * to that target. Everything runs on a private main context that advances only while a method
 * pumps it, so nothing arrives between calls. on_text() sorts what comes in into answers, pause
 * events and script ids, and the waiting methods poll those stores until a deadline. eval() and
 * the promise helpers are built on call(), which yields nothing until connect() has found a
 * target.
 */
#include "inspector.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <thread>

namespace e2e {
namespace {

// `data` is the Inspector that on_connected() registered. The text is copied by its size, and
// frames that are not text are ignored.
void on_message(SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
  if (type != SOUP_WEBSOCKET_DATA_TEXT) return;
  gsize size = 0;
  const char* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
  static_cast<Inspector*>(data)->on_text(std::string(bytes, size));
}

// Lives on the stack of connect(), which must not leave its loop turn before `done` is set,
// because the callback writes here.
struct ConnectResult {
  Inspector* inspector;
  SoupWebsocketConnection* connection = nullptr;
  bool done = false;
};

void on_connected(GObject* session, GAsyncResult* result, gpointer data) {
  auto* out = static_cast<ConnectResult*>(data);
  out->connection = soup_session_websocket_connect_finish(SOUP_SESSION(session), result, nullptr);
  // The first frame may arrive in the same loop turn, so listen at once.
  if (out->connection != nullptr) {
    g_signal_connect(out->connection, "message", G_CALLBACK(on_message), out->inspector);
  }
  // Set on failure too: connect() waits for this flag with no deadline of its own, and a null
  // connection tells it to try again.
  out->done = true;
}

}  // namespace

Inspector::Inspector(int port, std::string page, Match match)
    : port_(port), page_(std::move(page)), match_(match) {
  context_ = g_main_context_new();
  // GLib delivers asynchronous results to the context that is the thread's default when the work
  // starts. Each method that uses the session or socket therefore pushes context_ first, and must
  // pop it on every way out.
  g_main_context_push_thread_default(context_);
  // No proxy lookup: it would read desktop settings over the session bus, and
  // a process holding that bus ends itself when the bus goes.
  session_ = SOUP_SESSION(g_object_new(SOUP_TYPE_SESSION, "proxy-resolver", nullptr, nullptr));
  g_main_context_pop_thread_default(context_);
}

Inspector::~Inspector() {
  g_main_context_push_thread_default(context_);
  if (connection_ != nullptr) {
    if (soup_websocket_connection_get_state(connection_) == SOUP_WEBSOCKET_STATE_OPEN) {
      soup_websocket_connection_close(connection_, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
    }
    g_object_unref(connection_);
  }
  g_object_unref(session_);
  // Dispatches what closing and releasing left pending, while the context still exists.
  while (g_main_context_iteration(context_, FALSE)) {
  }
  g_main_context_pop_thread_default(context_);
  g_main_context_unref(context_);
}

// Runs for the whole slice even if the awaited message comes early, so callers pass short slices
// and check their condition in between. The iteration does not block; the short sleep keeps an
// idle wait from spinning.
void Inspector::pump(std::chrono::milliseconds slice) {
  g_main_context_push_thread_default(context_);
  auto until = std::chrono::steady_clock::now() + slice;
  while (std::chrono::steady_clock::now() < until) {
    if (!g_main_context_iteration(context_, FALSE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  g_main_context_pop_thread_default(context_);
}

bool Inspector::page_listed() {
  const std::string listing = "http://127.0.0.1:" + std::to_string(port_) + "/";
  g_main_context_push_thread_default(context_);
  SoupMessage* message = soup_message_new("GET", listing.c_str());
  GBytes* body = soup_session_send_and_read(session_, message, nullptr, nullptr);
  g_object_unref(message);
  g_main_context_pop_thread_default(context_);
  // No body means the request failed, for instance because the server is not listening yet;
  // connect() simply asks again.
  if (body == nullptr) return false;
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(body, &size));
  // The first page whose address begins so (or is so: the address ends the
  // element), and the socket its row names.
  const std::string_view text(data, size);
  // With a page ending in "/a", prefix also accepts "/ab", while whole adds the "<" that closes
  // the element and accepts "/a" alone.
  const std::string wanted = "class=\"targeturl\">" + page_ + (match_ == Match::whole ? "<" : "");
  // Each search starts where the last one ended, and npos is carried along, so one missing piece
  // makes the whole lookup fail. A row naming '/socket/1/2' gives the path /socket/1/2, up to the
  // closing quote.
  const std::size_t row = text.find(wanted);
  const std::size_t socket = row == std::string_view::npos ? row : text.find("/socket/", row);
  const std::size_t end = socket == std::string_view::npos ? socket : text.find('\'', socket);
  if (end != std::string_view::npos) socket_path_ = std::string(text.substr(socket, end - socket));
  // `text` only views the body's bytes, so the path had to be copied out before this release.
  g_bytes_unref(body);
  return end != std::string_view::npos;
}

// One deadline covers the listing, the handshake and the wait for the target. It is checked
// between steps, so a step under way is not cut short.
bool Inspector::connect(std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The library's inspector server crashes the program when a socket opens
  // before the page has its first address, so wait for that in the listing.
  while (!page_listed()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const std::string url = "ws://127.0.0.1:" + std::to_string(port_) + socket_path_;
  while (std::chrono::steady_clock::now() < deadline) {
    ConnectResult result{this};
    g_main_context_push_thread_default(context_);
    SoupMessage* message = soup_message_new("GET", url.c_str());
    soup_session_websocket_connect_async(session_, message, nullptr, nullptr, G_PRIORITY_DEFAULT,
                                         nullptr, on_connected, &result);
    g_object_unref(message);
    g_main_context_pop_thread_default(context_);
    while (!result.done) pump(std::chrono::milliseconds(10));
    if (result.connection != nullptr) {
      // Takes over the reference the finish call returned; the destructor releases it.
      connection_ = result.connection;
      // Answers may carry long texts back (a path of 200,000 characters).
      soup_websocket_connection_set_max_incoming_payload_size(connection_, 0);
      // target_ is filled by on_text() while pump() runs. Without it send() would have no target
      // to address.
      while (target_.empty() && std::chrono::steady_clock::now() < deadline) {
        pump(std::chrono::milliseconds(20));
      }
      return !target_.empty();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// Messages come in two layers: the outer one carries the page's own message as a JSON string,
// which is parsed again. Malformed text parses to a discarded value, which is no object, and is
// dropped. A reply to the outer command has an id but no method, so it matches no branch.
void Inspector::on_text(const std::string& text) {
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object()) return;
  const std::string method = message.value("method", "");
  if (method == "Target.targetCreated") {
    const auto& info = message["params"]["targetInfo"];
    // A later page target replaces the earlier one, and commands from then on go to it.
    if (info.value("type", "") == "page") target_ = info.value("targetId", "");
  } else if (method == "Target.dispatchMessageFromTarget") {
    nlohmann::json inner =
        nlohmann::json::parse(message["params"].value("message", ""), nullptr, false);
    if (!inner.is_object()) return;
    if (inner.contains("id")) {
      const int id = inner.value("id", -1);
      answers_[id] = std::move(inner);
    } else if (inner.value("method", "") == "Debugger.scriptParsed") {
      if (inner["params"].value("isContentScript", false)) {
        // Kept in the order of announcement, which post_from_bridge() relies on to find the newest
        // copy.
        content_scripts_.push_back(inner["params"].value("scriptId", ""));
      }
    } else if (inner.value("method", "") == "Debugger.paused") {
      // Pauses are the one kind of event stored, so event() would time out waiting for another.
      events_.push_back(std::move(inner));
    }
  }
}

// Returns without waiting. The inner id is the one the page's reply carries and answer() looks up;
// the outer command reuses the number.
int Inspector::send(const std::string& method, const nlohmann::json& params) {
  const int id = next_id_++;
  nlohmann::json inner = {{"id", id}, {"method", method}, {"params", params}};
  nlohmann::json outer = {{"id", id},
                          {"method", "Target.sendMessageToTarget"},
                          {"params", {{"targetId", target_}, {"message", inner.dump()}}}};
  g_main_context_push_thread_default(context_);
  soup_websocket_connection_send_text(connection_, outer.dump().c_str());
  g_main_context_pop_thread_default(context_);
  return id;
}

std::optional<nlohmann::json> Inspector::answer(int id, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!answers_.contains(id) && std::chrono::steady_clock::now() < deadline) {
    pump(std::chrono::milliseconds(5));
  }
  auto found = answers_.find(id);
  if (found == answers_.end()) return std::nullopt;
  nlohmann::json out = std::move(found->second);
  // An answer can be taken once. One that comes after its caller gave up stays in the map.
  answers_.erase(found);
  return out;
}

std::optional<nlohmann::json> Inspector::event(const std::string& method,
                                               std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (auto it = events_.begin(); it != events_.end(); ++it) {
      if (it->value("method", "") != method) continue;
      nlohmann::json out = std::move(*it);
      events_.erase(it);
      return out;
    }
    // The queue is searched before the clock is read, so an event that arrived before this call is
    // found even with no time left.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    pump(std::chrono::milliseconds(5));
  }
}

std::optional<std::string> Inspector::bridge_source() {
  if (!debugging_) {
    // Enabling the debugger announces every script already parsed.
    if (!call("Debugger.enable", nlohmann::json::object())) return std::nullopt;
    call("Debugger.setBreakpointsActive", {{"active", true}});
    // Set only once enabling has succeeded, so a failed attempt is made again on the next call.
    debugging_ = true;
  }
  for (const std::string& id : content_scripts_) {
    std::optional<nlohmann::json> source = call("Debugger.getScriptSource", {{"scriptId", id}});
    if (!source) continue;
    const std::string text = source->value("scriptSource", "");
    // The bridge holds the key; the shell's other script of that world does not.
    if (text.find("messageHandlers") != std::string::npos &&
        text.find("key: \"") != std::string::npos) {
      return text;
    }
  }
  return std::nullopt;
}

std::optional<nlohmann::json> Inspector::post_from_bridge(const std::string& message) {
  std::optional<std::string> source = bridge_source();
  if (!source) return std::nullopt;
  // The bridge of the current document is the last one announced.
  std::string script;
  // Several documents may have announced the same source, so the loop runs to the end and the last
  // match wins.
  for (const std::string& id : content_scripts_) {
    std::optional<nlohmann::json> text = call("Debugger.getScriptSource", {{"scriptId", id}});
    if (text && text->value("scriptSource", "") == *source) script = id;
  }
  const std::size_t at = source->find("post(message)");
  const int line = static_cast<int>(std::count(source->begin(), source->begin() + at, '\n'));
  const int column = static_cast<int>(at - source->rfind('\n', at) - 1);
  std::optional<nlohmann::json> breakpoint =
      call("Debugger.setBreakpoint",
           {{"location", {{"scriptId", script}, {"lineNumber", line}, {"columnNumber", column}}}});
  if (!breakpoint) return std::nullopt;
  const std::string slot = "window.__e2eRaw" + std::to_string(next_id_);
  // Sent without waiting, because the breakpoint can stop the script inside this very command,
  // whose answer would then come only after the resume below.
  const int started =
      send("Runtime.evaluate",
           {{"expression", "(" + slot +
                               " = null, __DESKTOP_INTERNALS__.invoke('get_desktop_status')"
                               ".then((v) => { " +
                               slot + " = { ok: v }; }, (e) => { " + slot +
                               " = { err: String(e) }; }), true)"}});
  std::optional<nlohmann::json> paused = event("Debugger.paused", kPatience);
  if (paused) {
    const std::string frame = (*paused)["params"]["callFrames"][0].value("callFrameId", "");
    // Assigns the variable in the stopped frame, so the bridge posts the new value once resumed.
    // `message` is pasted in as script, so literal text needs its own quotes.
    call("Debugger.evaluateOnCallFrame",
         {{"callFrameId", frame}, {"expression", "message = " + message}}, kPatience);
    call("Debugger.resume", nlohmann::json::object(), kPatience);
  }
  // Removed whether or not it was hit, so that later commands do not stop there.
  call("Debugger.removeBreakpoint", {{"breakpointId", breakpoint->value("breakpointId", "")}},
       kPatience);
  // Takes the reply out of answers_; what the command settled to is read from the slot instead.
  answer(started, kPatience);
  if (!paused) return std::nullopt;
  return settled_in(slot, kPatience);
}

std::optional<nlohmann::json> Inspector::call(const std::string& method,
                                              const nlohmann::json& params,
                                              std::chrono::milliseconds timeout) {
  if (connection_ == nullptr || target_.empty()) return std::nullopt;
  std::optional<nlohmann::json> reply = answer(send(method, params), timeout);
  // A protocol error reply has no "result". A script that threw does have one, which is why eval()
  // checks wasThrown itself.
  if (!reply || !reply->contains("result")) return std::nullopt;
  return (*reply)["result"];
}

std::optional<nlohmann::json> Inspector::eval(const std::string& expression,
                                              std::chrono::milliseconds timeout) {
  // The arrow function takes an expression, not statements. The value travels as JSON text: 1 + 1
  // comes back as the string "2" and is parsed to 2.
  std::optional<nlohmann::json> result = call(
      "Runtime.evaluate",
      {{"expression", "JSON.stringify((() => (" + expression + "))())"}, {"returnByValue", true}},
      timeout);
  if (!result || result->value("wasThrown", false) || !result->contains("result")) {
    return std::nullopt;
  }
  const auto& value = (*result)["result"];
  // JSON.stringify gives no string for undefined, so that becomes a JSON null, distinct from the
  // nullopt of a failure.
  if (!value.contains("value") || !value["value"].is_string()) return nlohmann::json();
  return nlohmann::json::parse(value["value"].get<std::string>(), nullptr, false);
}

std::optional<nlohmann::json> Inspector::settle(const std::string& promise_expression,
                                                std::chrono::milliseconds timeout) {
  // Each of the two steps gets the full timeout, so the whole may take up to about twice as long.
  std::optional<std::string> slot = start_settling(promise_expression, timeout);
  if (!slot) return std::nullopt;
  return settled_in(*slot, timeout);
}

std::optional<std::string> Inspector::start_settling(const std::string& promise_expression,
                                                     std::chrono::milliseconds timeout) {
  const std::string slot = "window.__e2eSettled" + std::to_string(next_id_);
  // Starting inside then() turns an immediate throw into an `err` as well. The trailing true lets
  // eval() return without waiting for the promise. undefined is stored as null because JSON would
  // drop the `ok` key.
  const std::string start = "(" + slot + " = null, Promise.resolve().then(() => (" +
                            promise_expression + ")).then((v) => { " + slot +
                            " = { ok: v === undefined ? null : v }; }, (e) => { " + slot +
                            " = { err: String(e) }; }), true)";
  // The expression may start heavy work at once: it gets the whole time too.
  if (!eval(start, timeout)) return std::nullopt;
  return slot;
}

std::optional<nlohmann::json> Inspector::settled_in(const std::string& slot,
                                                    std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::optional<nlohmann::json> value = eval(slot);
    // The slot holds null until the promise settles, so an object means it has.
    if (value && value->is_object()) return value;
    pump(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

bool Inspector::wait_for(const std::string& expression, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    // Boolean() accepts any truthy value. An expression that throws counts as not yet true, so it
    // may name things the page has still to create.
    std::optional<nlohmann::json> value = eval("Boolean(" + expression + ")");
    if (value && value->is_boolean() && value->get<bool>()) return true;
    pump(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace e2e
