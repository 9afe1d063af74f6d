#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velbrook {

// An absolute http or https address as the build settings name one.
struct ServerAddress {
  std::string scheme;
  std::string host;
  std::uint16_t port = 0;
  std::string path;
  bool operator==(const ServerAddress&) const = default;
};

std::optional<ServerAddress> parse_server_address(std::string_view text);

}  // namespace velbrook
