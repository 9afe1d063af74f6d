#include "bridge/bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "bridge/byte_transport.hpp"
#include "bridge/command.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// The two worlds share the document, and texts cross between them: a
// request is the JSON text of [id, command, arguments], a reply that of
// [id, the shell's reply text].
constexpr std::string_view kRequestEvent = "velbrook-bridge-request";
constexpr std::string_view kReplyEvent = "velbrook-bridge-reply";

// Only a local top document of the window itself gets a bridge (the test of
// `is_local_document`). Windows the page opens carry none of these scripts;
// were one to, the opener test would still keep it out: once the page writes
// into such a window (document.open) it has the page's address and origin,
// but it is not the page's window. Page scripts cannot reach this world's
// built-ins or objects; a request is parsed into this world's own objects
// before it is written out with the key, so nothing of the page's is called
// while the key is in hand.
constexpr std::string_view kBridge = R"js((() => {
  const page = location.href;
  if (!page.startsWith(@PAGES@) || window.opener !== null || window.top !== window) return;
  const channel = window.webkit.messageHandlers[@CHANNEL@];
  const post = channel.postMessage.bind(channel);
  const reply = (id, text) =>
    document.dispatchEvent(new CustomEvent(@REPLY@, { detail: JSON.stringify([id, text]) }));
  document.addEventListener(@REQUEST@, (event) => {
    if (typeof event.detail !== 'string') return;
    let id, cmd, args;
    try {
      [id, cmd, args] = JSON.parse(event.detail);
    } catch {
      return;
    }
    let message;
    try {
      message = JSON.stringify({ key: @KEY@, page, cmd, args });
    } catch (error) {
      reply(id, JSON.stringify({ err: String(error) }));
      return;
    }
    post(message).then(
      (text) => reply(id, text),
      (error) => reply(id, JSON.stringify({ err: String(error) })),
    );
  });
})();
)js";

// References are taken before any page script runs, so a page that replaces
// them later cannot redirect the requests or their answers.
constexpr std::string_view kClient = R"js((() => {
  if (!location.href.startsWith(@PAGES@) || window.opener !== null || window.top !== window) return;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const has = Object.prototype.hasOwnProperty;
  const startsWith = String.prototype.startsWith;
  const slice = String.prototype.slice;
  const listen = EventTarget.prototype.addEventListener;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const Event = CustomEvent;
  const Waiting = Map;
  const waitingGet = Map.prototype.get;
  const waitingSet = Map.prototype.set;
  const waitingDelete = Map.prototype.delete;
  const isArray = Array.isArray;
  const Pending = Promise;
  // Given by the shell's extension in the web view's process before any script runs.
  const takeBytes = window[@TAKE@];
  const waiting = new Waiting();
  let last = 0;
  listen.call(document, @REPLY@, (event) => {
    if (typeof event.detail !== 'string') return;
    const answer = parse(event.detail);
    if (!isArray(answer)) return;
    const settle = waitingGet.call(waiting, answer[0]);
    if (!settle) return;
    waitingDelete.call(waiting, answer[0]);
    settle(answer[1]);
  });
  const send = (cmd, args) =>
    new Promise((settle) => {
      const id = ++last;
      const detail = stringify([id, cmd, args === undefined ? null : args]);
      waitingSet.call(waiting, id, settle);
      dispatch.call(document, new Event(@REQUEST@, { detail }));
    });
  const bytes = (token) =>
    new Pending((resolve, reject) => {
      if (typeof takeBytes !== 'function') reject('the desktop app cannot hand file bytes to this page');
      else takeBytes(token, resolve, reject);
    });
  const invoke = async (cmd, args = {}, _options) => {
    const reply = await send(cmd, args);
    // A byte result names the token its bytes come under; everything else is JSON.
    if (startsWith.call(reply, @BYTES@)) return bytes(slice.call(reply, @BYTES@.length));
    const answer = parse(reply);
    if (has.call(answer, 'err')) throw answer.err;
    return answer.ok;
  };
  Object.defineProperty(window, '__DESKTOP_INTERNALS__', {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
})();
)js";

std::string literal(std::string_view text) {
  return nlohmann::json(std::string(text)).dump();
}

// The script with each "@NAME@" replaced by its value's JSON literal; a
// name left over would not parse as a script.
std::string with_constants(std::string_view source,
                           std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string out(source);
  for (const auto& [name, value] : values) {
    std::string marker(1, '@');
    marker.append(name).push_back('@');
    const std::string text = literal(value);
    for (std::size_t at = out.find(marker); at != std::string::npos;
         at = out.find(marker, at + text.size())) {
      out.replace(at, marker.size(), text);
    }
  }
  return out;
}

}  // namespace

std::string bridge_script(std::string_view command_key) {
  return with_constants(kBridge, {{"PAGES", std::string(kLocalDocumentPrefix)},
                                  {"CHANNEL", std::string(kBridgeChannel)},
                                  {"REQUEST", std::string(kRequestEvent)},
                                  {"REPLY", std::string(kReplyEvent)},
                                  {"KEY", std::string(command_key)}});
}

std::string bridge_client_script() {
  return with_constants(kClient, {{"PAGES", std::string(kLocalDocumentPrefix)},
                                  {"REQUEST", std::string(kRequestEvent)},
                                  {"REPLY", std::string(kReplyEvent)},
                                  {"TAKE", std::string(kTakeBytesFunction)},
                                  {"BYTES", std::string(kBytesReplyPrefix)}});
}

}  // namespace velbrook
