/*
 * Passes web, mail and telephone addresses from the page to the system's default handler. The
 * injected script turns clicks on matching links into the open command; handle() checks the
 * address natively before the opener sees it, and the opener's callback answers the page.
 */
#include "plugins/shell_plugin.hpp"

#include "plugins/dialog_host.hpp"
#include "plugins/open_pattern.hpp"

namespace velbrook {
namespace {

// `_blank` links to web, mail and telephone addresses go to the system's
// handler instead of a window of the web view; the click is not waited on.
constexpr std::string_view kExternalLinkOpener = R"js((() => {
  const internals = window.__DESKTOP_INTERNALS__;
  if (!internals) return;
  const opens = /^(https?:\/\/|mailto:|tel:)/;
  const onClick = (event) => {
    let element = event.target instanceof Element ? event.target : null;
    while (element && !element.matches('a')) element = element.parentElement;
    if (!element) return;
    const address = element.href;
    if (typeof address !== 'string' || address === '' || !opens.test(address)) return;
    if (element.target !== '_blank') return;
    event.preventDefault();
    internals.invoke('plugin:shell|open', { path: address }).catch(() => {});
  };
  const install = () => {
    if (document.body) document.body.addEventListener('click', onClick);
  };
  if (document.readyState === 'interactive' || document.readyState === 'complete') {
    install();
  } else {
    document.addEventListener('DOMContentLoaded', install, true);
  }
})();
)js";

class ShellPlugin final : public Plugin {
 public:
  std::string_view name() const override { return "shell"; }
  std::optional<std::string> initialize(const GeneratedContext&, ShellServices services) override {
    opener_ = services.opener;
    return std::nullopt;
  }
  std::optional<std::string_view> page_script() const override { return kExternalLinkOpener; }
  bool handle(std::string_view command, CommandRequest& request) override {
    if (command != "open") return false;
    auto path = request.args.is_object() ? request.args.find("path") : request.args.end();
    // A missing or non-string path becomes an empty address, which may_open() refuses, so it needs
    // no error of its own.
    std::string address =
        path != request.args.end() && path->is_string() ? path->get<std::string>() : "";
    // Tests again what the script tested, because the command can also be invoked directly. It is
    // stricter too: "tel:5" matches the script's pattern but has fewer than two characters after
    // the scheme.
    if (!may_open(address)) {
      request.resolver.reject("refused to open \"" + address +
                              "\": not a web, mail or telephone address");
      // True although refused: the command exists and its resolver has been answered.
      return true;
    }
    // The callback keeps its own resolver, since the answer may come after this call has returned.
    opener_->open(std::move(address),
                  [resolver = request.resolver](std::optional<std::string> error) {
                    if (error) return resolver.reject(*error);
                    resolver.resolve(nullptr);
                  });
    return true;
  }

 private:
  SystemOpener* opener_ = nullptr;
};

}  // namespace

std::unique_ptr<Plugin> make_shell_plugin() {
  return std::make_unique<ShellPlugin>();
}

}  // namespace velbrook
