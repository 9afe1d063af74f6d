#pragma once

#include <map>
#include <string>

namespace e2e {

// The inspector port and a port for plain web pages of the tests' own, from
// DESKTOP_E2E_INSPECTOR_PORT and DESKTOP_E2E_PAGE_PORT.
int inspector_port();
int page_port();

// What a started shell needs: its own data folder and the inspector on
// inspector_port().
std::map<std::string, std::string> shell_environment(const std::string& data_home);

}  // namespace e2e
