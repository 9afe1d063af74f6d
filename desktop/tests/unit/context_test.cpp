/*
 * Tests the settings built into the program and the two parsers for versions and server addresses.
 * The context tests read a freshly built context and compare its identity, window, security
 * settings and icon; the parser tests run through tables where an empty optional means the text is
 * refused.
 */
#include <gtest/gtest.h>

#include "app/generated_context.hpp"

namespace velbrook {
namespace {

TEST(GeneratedContext, CarriesTheConfiguredIdentityAndWindow) {
  GeneratedContext c = build_generated_context({});
  EXPECT_EQ(c.identity.product_name, "Velbrook Intelligence");
  EXPECT_EQ(c.identity.version, (SemanticVersion{8, 7, 0, "", ""}));
  // The package repeats the identity's version and name, so the two are held together here.
  EXPECT_EQ(c.package.version, c.identity.version);
  EXPECT_EQ(c.package.name, c.identity.product_name);
  EXPECT_FALSE(c.identity.identifier.empty());

  ASSERT_EQ(c.windows.size(), 1u);
  const WindowSettings& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Velbrook Intelligence");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.width, 1400.0);
  EXPECT_EQ(w.height, 900.0);
  EXPECT_TRUE(w.create_at_start && w.resizable && w.decorations && w.visible && w.focus);
  // None of these may be set; a single true one makes the whole expression true.
  EXPECT_FALSE(w.center || w.fullscreen || w.maximized || w.always_on_top || w.x || w.y);

  EXPECT_EQ(c.security.csp, std::nullopt);
  EXPECT_EQ(c.build.dev_url, (ServerAddress{"http", "localhost", 5173, "/"}));
  EXPECT_TRUE(c.plugin_settings.empty());
  // These assertions stop the test before the first script is read from a list that might be
  // empty.
  ASSERT_NE(c.assets, nullptr);
  ASSERT_FALSE(c.global_api_scripts.empty());
  EXPECT_NE(c.global_api_scripts[0].find("__DESKTOP__"), std::string::npos);
}

TEST(GeneratedContext, DefaultWindowIconIsOpaqueSixteenBySixteen) {
  const WindowIcon icon = build_generated_context({}).default_window_icon;
  ASSERT_EQ(icon.width, 16u);
  ASSERT_EQ(icon.height, 16u);
  // 16 by 16 pixels at four bytes each make 1024.
  ASSERT_EQ(icon.rgba.size(), 1024u);
  // Alpha is the fourth byte of each pixel, so the walk starts at 3 and steps by 4.
  for (std::size_t i = 3; i < icon.rgba.size(); i += 4) ASSERT_EQ(icon.rgba[i], 255) << i;
  // The near-black ground shows in the corners.
  for (std::size_t pixel : {0u, 15u, 240u, 255u}) {
    // In rows of 16, pixels 0 and 15 end the top row and 240 and 255 the bottom one. Three bytes
    // are compared because alpha was checked above.
    EXPECT_EQ(std::vector<unsigned char>(icon.rgba.begin() + pixel * 4,
                                         icon.rgba.begin() + pixel * 4 + 3),
              (std::vector<unsigned char>{22, 22, 26}))
        << pixel;
  }
}

TEST(SemanticVersion, ParsesOnlyWholeVersions) {
  // All three numbers are required, without leading zeros, and a suffix once begun may not be
  // empty or have an empty part.
  const std::pair<const char*, std::optional<SemanticVersion>> cases[] = {
      {"8.7.0", SemanticVersion{8, 7, 0, "", ""}},
      {"0.0.1", SemanticVersion{0, 0, 1, "", ""}},
      {"1.2.3-rc.1+build.5", SemanticVersion{1, 2, 3, "rc.1", "build.5"}},
      {"8.7", std::nullopt},
      {"8.7.0.1", std::nullopt},
      {"08.7.0", std::nullopt},
      {"8.7.x", std::nullopt},
      {"8..0", std::nullopt},
      {"8.7.0-", std::nullopt},
      {"8.7.0+a..b", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, version] : cases) {
    EXPECT_EQ(parse_semantic_version(text), version) << text;
    // An accepted version must write itself back exactly as it was read.
    if (version) {
      EXPECT_EQ(version->text(), text);
    }
  }
}

TEST(ServerAddress, ParsesHttpAddresses) {
  // A missing path becomes "/", and https without a port gets 443. A port that is empty or above
  // 65535 refuses the whole address.
  const std::pair<const char*, std::optional<ServerAddress>> cases[] = {
      {"http://localhost:5173/", ServerAddress{"http", "localhost", 5173, "/"}},
      {"http://127.0.0.1:8787", ServerAddress{"http", "127.0.0.1", 8787, "/"}},
      {"https://example.test/app", ServerAddress{"https", "example.test", 443, "/app"}},
      {"localhost:5173", std::nullopt},
      {"ftp://localhost/", std::nullopt},
      {"http://:5173/", std::nullopt},
      {"http://localhost:99999/", std::nullopt},
      {"http://localhost:/", std::nullopt},
  };
  for (const auto& [text, address] : cases) EXPECT_EQ(parse_server_address(text), address) << text;
}

}  // namespace
}  // namespace velbrook
