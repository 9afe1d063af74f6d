#include "app/server_address.hpp"

#include <charconv>

namespace velbrook {

std::optional<ServerAddress> parse_server_address(std::string_view text) {
  ServerAddress out;
  std::size_t sep = text.find("://");
  if (sep == std::string_view::npos) return std::nullopt;
  out.scheme = std::string(text.substr(0, sep));
  if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
  std::string_view rest = text.substr(sep + 3);
  std::size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  out.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
  std::size_t colon = authority.rfind(':');
  std::string_view host = authority.substr(0, colon);
  if (host.empty() || host.find_first_of("@ ") != std::string_view::npos) return std::nullopt;
  out.host = std::string(host);
  // The scheme's default stands unless a colon follows the host, and then digits are required.
  out.port = out.scheme == "https" ? 443 : 80;
  if (colon != std::string_view::npos) {
    std::string_view port = authority.substr(colon + 1);
    // Parsing into the 16-bit field makes from_chars report anything above 65535 as out of range.
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), out.port);
    if (port.empty() || ec != std::errc{} || end != port.data() + port.size()) return std::nullopt;
  }
  return out;
}

}  // namespace velbrook
