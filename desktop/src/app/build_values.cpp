/*
 * Wraps the two optional-returning parsers so that callers get a plain value, with the rejected
 * text quoted in the panic message. Dereferencing the result relies on panic not returning.
 */
#include "app/build_values.hpp"

#include <string>

#include "core/panic.hpp"

namespace velbrook {

SemanticVersion version_or_panic(std::string_view text) {
  std::optional<SemanticVersion> v = parse_semantic_version(text);
  if (!v) panic("the built-in version \"" + std::string(text) + "\" is not a semantic version");
  return *v;
}

ServerAddress server_address_or_panic(std::string_view text) {
  std::optional<ServerAddress> a = parse_server_address(text);
  if (!a) panic("the built-in address \"" + std::string(text) + "\" is not a server address");
  return *a;
}

}  // namespace velbrook
