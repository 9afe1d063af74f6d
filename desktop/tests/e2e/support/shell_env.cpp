/*
 * Takes the two test ports from the environment, with 4179 and 4178 as defaults, and builds the
 * variables a started shell needs.
 */
#include "shell_env.hpp"

#include <cstdlib>

namespace e2e {
namespace {

int port_from(const char* name, int fallback) {
  const char* port = std::getenv(name);
  // The default applies only when the variable is not set at all.
  return port != nullptr ? std::atoi(port) : fallback;
}

}  // namespace

int inspector_port() {
  return port_from("DESKTOP_E2E_INSPECTOR_PORT", 4179);
}

int page_port() {
  return port_from("DESKTOP_E2E_PAGE_PORT", 4178);
}

std::map<std::string, std::string> shell_environment(const std::string& data_home) {
  return {{"XDG_DATA_HOME", data_home},
          {"WEBKIT_INSPECTOR_HTTP_SERVER", "127.0.0.1:" + std::to_string(inspector_port())}};
}

}  // namespace e2e
