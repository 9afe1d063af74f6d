/*
 * Turns the equivalent spellings of a local address into one form, the origin followed by a slash.
 */
#include "shell/local_origin.hpp"

namespace velbrook {

std::string local_documents_pattern() {
  return std::string(kLocalDocumentPrefix) + "*";
}

std::optional<std::string> local_document_for(std::string_view address) {
  if (is_local_document(address)) return std::string(address);
  if (!address.starts_with(LOCAL_APP_ORIGIN)) return std::nullopt;
  const std::string_view rest = address.substr(LOCAL_APP_ORIGIN.size());
  if (!rest.empty() && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  std::string document(kLocalDocumentPrefix);
  document.append(rest);
  return document;
}

bool is_local_scheme(std::string_view address) {
  // URL parsers lower-case the scheme, so this is every address of it.
  return address.starts_with(kLocalScheme) && address.substr(kLocalScheme.size()).starts_with(':');
}

}  // namespace velbrook
