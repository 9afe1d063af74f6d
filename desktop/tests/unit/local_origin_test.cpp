#include "shell/local_origin.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velbrook {
namespace {

struct Form {
  const char* label;
  const char* address;
  bool document;                        // gets the page scripts and may call the bridge
  std::optional<std::string> shown_as;  // the local document the window shows for it
  bool local_scheme;
};

// Every way an address can name the local origin, and its lookalikes. An
// address that stands for a local document is shown as one, which both the
// page scripts and the bridge take; nothing else is.
TEST(LocalOrigin, EveryFormOfALocalAddressStandsForALocalDocument) {
  const Form forms[] = {
      {"the start page", "kestrin://localhost/", true, "kestrin://localhost/", true},
      {"a client route with a query", "kestrin://localhost/cases/12?tab=Documents", true,
       "kestrin://localhost/cases/12?tab=Documents", true},
      {"the root with a query", "kestrin://localhost/?code=a&state=b", true,
       "kestrin://localhost/?code=a&state=b", true},
      {"the root with a fragment", "kestrin://localhost/#top", true, "kestrin://localhost/#top",
       true},
      {"the bare origin (a sign-out's return)", "kestrin://localhost", false,
       "kestrin://localhost/", true},
      {"the origin with a query (the identity provider's return)",
       "kestrin://localhost?code=a&state=b", false, "kestrin://localhost/?code=a&state=b", true},
      {"the origin with a fragment", "kestrin://localhost#top", false, "kestrin://localhost/#top",
       true},
      {"the origin with a query and a fragment", "kestrin://localhost?x=1#y", false,
       "kestrin://localhost/?x=1#y", true},
      {"a longer host", "kestrin://localhost.example/", false, std::nullopt, true},
      {"a host that only begins alike", "kestrin://localhostx", false, std::nullopt, true},
      {"a port", "kestrin://localhost:80/", false, std::nullopt, true},
      {"a user name", "kestrin://user@localhost/", false, std::nullopt, true},
      {"the host in capitals", "kestrin://LOCALHOST/", false, std::nullopt, true},
      {"no host", "kestrin:/localhost/", false, std::nullopt, true},
      {"a scheme that only begins alike", "kestrinx://localhost/", false, std::nullopt, false},
      {"the same host on the web", "http://localhost/", false, std::nullopt, false},
      {"the identity provider, naming the origin",
       "https://tenant.example/authorize?redirect_uri=kestrin://localhost/", false, std::nullopt,
       false},
      {"a blank document", "about:blank", false, std::nullopt, false},
      {"no address", "", false, std::nullopt, false},
  };
  for (const Form& f : forms) {
    EXPECT_EQ(is_local_document(f.address), f.document) << f.label;
    EXPECT_EQ(local_document_for(f.address), f.shown_as) << f.label;
    EXPECT_EQ(is_local_scheme(f.address), f.local_scheme) << f.label;
    if (f.shown_as) {
      EXPECT_TRUE(is_local_document(*f.shown_as)) << f.label;
    }
  }
}

}  // namespace
}  // namespace velbrook
