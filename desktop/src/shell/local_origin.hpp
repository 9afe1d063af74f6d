#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velbrook {

// WebKitGTK lets a program answer only schemes of its own, so the embedded
// client is served from a custom scheme; its page origin is this address.
inline constexpr std::string_view kLocalScheme = "kestrin";
inline constexpr std::string_view LOCAL_APP_ORIGIN = "kestrin://localhost";

// How the address of every local top document begins. This one rule decides
// where the page scripts go (`local_documents_pattern`) and who may call the
// bridge; the window shows every other form of a local address in this one
// (`local_document_for`), so no local page falls outside it.
inline constexpr std::string_view kLocalDocumentPrefix = "kestrin://localhost/";
static_assert(kLocalDocumentPrefix.starts_with(LOCAL_APP_ORIGIN) &&
              kLocalDocumentPrefix.size() == LOCAL_APP_ORIGIN.size() + 1);

// Whether a document's address is that of a local top document. Inline, so
// that the web view's process, which links none of the shell, asks the same.
constexpr bool is_local_document(std::string_view address) {
  return address.starts_with(kLocalDocumentPrefix);
}

// The addresses `is_local_document` accepts, as the web view's pattern for
// the scripts it injects.
std::string local_documents_pattern();

// The local document an address of the local origin stands for: the address
// itself, or, for the bare origin and the origin followed at once by a query
// or a fragment (where a sign-out and the identity provider return), the same
// with the path "/". Nothing for any other address.
std::optional<std::string> local_document_for(std::string_view address);

// Whether an address is of the local scheme, the local origin's or a
// lookalike's (another host, a port, a user name).
bool is_local_scheme(std::string_view address);

}  // namespace velbrook
