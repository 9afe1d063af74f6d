#include "shell/local_origin.hpp"

namespace velbrook {

bool is_local_address(std::string_view address) {
  if (!address.starts_with(LOCAL_APP_ORIGIN)) return false;
  std::string_view rest = address.substr(LOCAL_APP_ORIGIN.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace velbrook
