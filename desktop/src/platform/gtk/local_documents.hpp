#pragma once

#include <webkit2/webkit2.h>

namespace velbrook {

// The window's web view shows an address of the local origin only as the
// local document it stands for (`local_document_for`), so its page scripts
// and its bridge both apply to every local page the view shows: the bare
// origin and the origin followed by a query or a fragment (a sign-out's and
// the identity provider's return) load with the path "/", and lookalikes of
// the local scheme do not load at all.
void show_local_addresses_as_documents(WebKitWebView* view);

}  // namespace velbrook
