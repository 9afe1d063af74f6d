#include "bridge/capability.hpp"

#include <gtest/gtest.h>

#include "app/generated_context.hpp"

namespace velbrook {
namespace {

struct AclCase {
  const char* label;
  const char* command;
  CommandSender sender;
  bool allowed;
};

const CommandSender kMain{"main", "kestrin://localhost/cases", true};

TEST(Capability, AllowsTheListedCommandsOfTheMainWindowsLocalPages) {
  const GeneratedContext context = build_generated_context({});
  const CapabilityAuthority authority(context.capability);
  const AclCase cases[] = {
      {"the folder ingest's picker", "plugin:dialog|open", kMain, true},
      {"directory listing", "plugin:fs|read_dir", kMain, true},
      {"file reading", "plugin:fs|read_file", kMain, true},
      {"path joining", "plugin:path|join", kMain, true},
      {"the version", "plugin:app|version", kMain, true},
      {"a core window query", "plugin:window|title", kMain, true},
      {"the opener", "plugin:shell|open", kMain, true},
      {"the page's confirm", "plugin:dialog|confirm", kMain, false},
      {"a file-system write", "plugin:fs|write_file", kMain, false},
      {"running a program", "plugin:shell|execute", kMain, false},
      {"an unknown module", "plugin:nope|read_dir", kMain, false},
      {"a near miss", "plugin:fs|read_dir ", kMain, false},
      {"a page elsewhere",
       "plugin:fs|read_dir",
       {"main", "https://idp.example/login", false},
       false},
      {"another window", "plugin:fs|read_dir", {"print", "kestrin://localhost/", true}, false},
  };
  for (const AclCase& c : cases) {
    std::optional<AccessEntry> entry = authority.allows(c.command, c.sender);
    EXPECT_EQ(entry.has_value(), c.allowed) << c.label;
    if (entry) {
      EXPECT_EQ(entry->command, c.command) << c.label;
      EXPECT_EQ(entry->window_pattern, "main") << c.label;
    }
  }
}

TEST(Capability, AdmitsOnlyTheMainWindowsLocalPages) {
  const GeneratedContext context = build_generated_context({});
  const CapabilityAuthority authority(context.capability);
  EXPECT_TRUE(authority.admits(kMain));
  EXPECT_FALSE(authority.admits({"main", "https://idp.example/login", false}));
  EXPECT_FALSE(authority.admits({"mainly", "kestrin://localhost/", true}));
}

TEST(Capability, ScopeCoversTheUsersFourFolders) {
  const GeneratedContext context = build_generated_context({});
  EXPECT_EQ(context.capability.fs_allow,
            (std::vector<std::string>{"$HOME/**", "$DOCUMENT/**", "$DOWNLOAD/**", "$DESKTOP/**"}));
  EXPECT_TRUE(context.capability.fs_deny.empty());
}

}  // namespace
}  // namespace velbrook
