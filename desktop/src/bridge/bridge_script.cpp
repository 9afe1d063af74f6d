#include "bridge/bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "bridge/command.hpp"
#include "shell/local_origin.hpp"

namespace velbrook {
namespace {

// References are taken before any page script runs, so a page that replaces
// JSON or the channel later cannot see or redirect the key.
// A window the page opened by script shares the page's scripts but gets no
// bridge: only the configured window calls commands.
constexpr std::string_view kBefore = R"js((() => {
  if (window.opener) return;
  const key = )js";
constexpr std::string_view kBytes = R"js(;
  const BYTES = )js";
constexpr std::string_view kBytesAt = R"js(;
  const BYTES_AT = )js";
constexpr std::string_view kMiddle = R"js(;
  const channel = window.webkit.messageHandlers.)js";
constexpr std::string_view kAfter = R"js(;
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const has = Object.prototype.hasOwnProperty;
  const startsWith = String.prototype.startsWith;
  const slice = String.prototype.slice;
  const fetchOnce = window.fetch.bind(window);
  const arrayBuffer = Response.prototype.arrayBuffer;
  const bytes = async (token) => {
    const response = await fetchOnce(BYTES_AT + token);
    if (!response.ok) throw 'the result is no longer available';
    return arrayBuffer.call(response);
  };
  const invoke = async (cmd, args = {}, _options) => {
    const reply = await post(stringify({ key, cmd, args }));
    // A byte result names where to fetch it; everything else is JSON.
    if (startsWith.call(reply, BYTES)) return bytes(slice.call(reply, BYTES.length));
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

}  // namespace

std::string bridge_script(std::string_view command_key) {
  std::string out(kBefore);
  out += nlohmann::json(std::string(command_key)).dump();
  out += kBytes;
  out += nlohmann::json(std::string(kBytesReplyPrefix)).dump();
  out += kBytesAt;
  out += nlohmann::json(std::string(kBytesAddress)).dump();
  out += kMiddle;
  out += kBridgeChannel;
  out += kAfter;
  return out;
}

}  // namespace velbrook
