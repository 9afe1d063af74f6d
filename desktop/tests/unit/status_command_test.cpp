/*
 * Exercises the status command through handle_app_command with a recording reply channel. It
 * checks which names the handler claims, the exact JSON it sends, and that the fixed status text
 * agrees with the generated identity.
 */
#include "app/status_command.hpp"

#include <gtest/gtest.h>

#include "app/generated_context.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

using testing::RecordingReply;

TEST(StatusCommand, AnswersOnlyItsExactName) {
  struct Case {
    std::string name;
    bool handled;
  };
  // The row with length 19 is the 18-character name plus a NUL; a comparison that stopped at the
  // NUL would accept it.
  const Case cases[] = {
      {"get_desktop_status", true},
      {"GET_DESKTOP_STATUS", false},
      {"get_desktop_status ", false},
      {" get_desktop_status", false},
      {"get_desktop_statu", false},
      {std::string("get_desktop_status\0", 19), false},
      {"", false},
  };
  for (const Case& c : cases) {
    auto reply = std::make_shared<RecordingReply>();
    Resolver resolver(reply);
    // The extra argument shows that the command answers whatever arguments it is given.
    EXPECT_EQ(handle_app_command({c.name, {{"ignored", true}}, resolver, {}, {}}), c.handled)
        << c.name;
    if (c.handled) {
      // The dash stays a literal UTF-8 character in the JSON text.
      EXPECT_EQ(reply->replies,
                std::vector<std::string>{"{\"ok\":\"Velbrook Intelligence v8.7.0 Desktop Engine "
                                         "Online \xE2\x80\x94 Secure Local Storage Active\"}"});
    } else {
      // A refused name must leave the resolver unanswered, so that the caller can still answer the
      // request.
      EXPECT_FALSE(resolver.answered()) << c.name;
    }
  }
}

TEST(StatusCommand, RepeatsTheNameAndVersionOfTheIdentity) {
  GeneratedContext context = build_generated_context({});
  // The closing space ends the version: without it, an identity at 8.7 would pass against a text
  // that says 8.7.0.
  EXPECT_TRUE(DESKTOP_STATUS_TEXT.starts_with(context.identity.product_name + " v" +
                                              context.identity.version.text() + " "));
}

}  // namespace
}  // namespace velbrook
