/*
 * Checks how profile_folder picks the base folder and appends the identifier. The environment is
 * passed in as a lookup function, so the rows need not touch the variables of the test process.
 */
#include "shell/profile_folder.hpp"

#include <gtest/gtest.h>

#include <map>

namespace velbrook {
namespace {

TEST(ProfileFolder, LiesUnderTheUsersDataFolderNamedByTheIdentifier) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string folder;
  };
  const Case cases[] = {
      {{{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/ana"}}, "/data/law.velbrook.x"},
      {{{"XDG_DATA_HOME", "/data/"}}, "/data/law.velbrook.x"},
      {{{"HOME", "/home/ana"}}, "/home/ana/.local/share/law.velbrook.x"},
      // A relative data folder is ignored, as the desktop conventions say.
      {{{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/ana"}},
       "/home/ana/.local/share/law.velbrook.x"},
      {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/ana"}}, "/home/ana/.local/share/law.velbrook.x"},
      {{}, "/var/lib/ana/.local/share/law.velbrook.x"},
  };
  for (const Case& c : cases) {
    // An unset variable gives nullopt while one set to "" gives an empty string; both must lead to
    // the HOME fallback.
    auto env = [&](std::string_view name) -> std::optional<std::string> {
      auto it = c.env.find(std::string(name));
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    // The last argument is the home folder used when HOME is unset too, as the row with an empty
    // environment shows.
    EXPECT_EQ(profile_folder("law.velbrook.x", env, "/var/lib/ana"), c.folder);
  }
}

}  // namespace
}  // namespace velbrook
