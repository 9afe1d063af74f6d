#include "bridge/bridge_script.hpp"

#include <nlohmann/json.hpp>

namespace velbrook {
namespace {

// References are taken before any page script runs, so a page that replaces
// JSON or the channel later cannot see or redirect the key.
constexpr std::string_view kBefore = R"js((() => {
  const key = )js";
constexpr std::string_view kMiddle = R"js(;
  const channel = window.webkit.messageHandlers.)js";
constexpr std::string_view kAfter = R"js(;
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const invoke = async (cmd, args = {}, _options) => {
    const answer = parse(await post(stringify({ key, cmd, args })));
    if (Object.prototype.hasOwnProperty.call(answer, 'err')) throw answer.err;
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
  out += kMiddle;
  out += kBridgeChannel;
  out += kAfter;
  return out;
}

}  // namespace velbrook
