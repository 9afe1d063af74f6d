#include "bridge/byte_handoff.hpp"

#include <gtest/gtest.h>

#include <set>

#include "bridge/command.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

TEST(ByteHandoff, HandsEachResultOverOnceByAnUnguessableToken) {
  ByteHandoff handoff;
  const std::string first = handoff.put({'h', 'i'});
  const std::string second = handoff.put({});
  EXPECT_EQ(first.size(), 32u);
  EXPECT_NE(first, second);
  EXPECT_EQ(handoff.take(first), (std::vector<unsigned char>{'h', 'i'}));
  EXPECT_EQ(handoff.take(first), std::nullopt);
  EXPECT_EQ(handoff.take(second), std::vector<unsigned char>{});
  EXPECT_EQ(handoff.take("not-a-token"), std::nullopt);
}

using testing::RecordingReply;

TEST(Resolver, ABytesResultIsTheOnlyAnswer) {
  auto reply = std::make_shared<RecordingReply>();
  Resolver resolver(reply);
  resolver.resolve_bytes({'o', 'k'});
  resolver.reject("late");
  EXPECT_EQ(reply->byte_replies, (std::vector<std::vector<unsigned char>>{{'o', 'k'}}));
  EXPECT_TRUE(reply->replies.empty());
}

}  // namespace
}  // namespace velbrook
