/*
 * Checks how byte results wait for collection and how their memory is counted. A ReadBudget hands
 * out holds that draw on one total; a ByteHandoff keeps bytes together with their hold under a
 * token until they are taken. The Resolver test covers the reply side.
 */
#include "bridge/byte_handoff.hpp"

#include <gtest/gtest.h>

#include <set>

#include "bridge/command.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

// Takes the held bytes by value, so their share of the budget is given back by the end of the
// calling statement.
std::optional<std::vector<unsigned char>> bytes_of(std::optional<HeldBytes> held) {
  if (!held) return std::nullopt;
  return held->bytes;
}

TEST(ByteHandoff, HandsEachResultOverOnceByAnUnguessableTokenWithItsShareOfTheBudget) {
  ReadBudget reads(100, 100);
  ByteHandoff handoff;
  ReadBudget::Hold hold = reads.hold();
  ASSERT_TRUE(hold.resize(2));
  const std::string first = handoff.put({{'h', 'i'}, std::move(hold)});
  const std::string second = handoff.put({{}, reads.hold()});
  EXPECT_EQ(first.size(), 32u);
  EXPECT_NE(first, second);
  EXPECT_EQ(reads.held(), 2u) << "waiting bytes keep their share";
  EXPECT_EQ(bytes_of(handoff.take(first)), (std::vector<unsigned char>{'h', 'i'}));
  EXPECT_EQ(reads.held(), 0u) << "taken and dropped, they give it back";
  EXPECT_EQ(bytes_of(handoff.take(first)), std::nullopt);
  // An empty result is still a result: it gives an empty vector, unlike a spent or unknown token.
  EXPECT_EQ(bytes_of(handoff.take(second)), std::vector<unsigned char>{});
  EXPECT_EQ(bytes_of(handoff.take("not-a-token")), std::nullopt);
}

using testing::RecordingReply;

TEST(Resolver, ABytesResultIsTheOnlyAnswer) {
  ReadBudget reads(100, 100);
  auto reply = std::make_shared<RecordingReply>();
  Resolver resolver(reply);
  resolver.resolve_bytes({{'o', 'k'}, reads.hold()});
  // The resolver has already answered, so this must leave no trace in the text replies.
  resolver.reject("late");
  EXPECT_EQ(reply->byte_replies, (std::vector<std::vector<unsigned char>>{{'o', 'k'}}));
  EXPECT_TRUE(reply->replies.empty());
}

TEST(ReadBudget, SharesOneTotalBetweenAllHolds) {
  // Ten in total, at most eight for one hold. Once the first holds 6, the second has room for 10 -
  // 6 = 4.
  ReadBudget reads(10, 8);
  ReadBudget::Hold first = reads.hold();
  ReadBudget::Hold second = reads.hold();
  EXPECT_FALSE(first.resize(9)) << "more than one read may hold";
  EXPECT_EQ(first.room(), 8u);
  EXPECT_TRUE(first.resize(6));
  EXPECT_EQ(second.room(), 4u);
  EXPECT_FALSE(second.resize(5));
  EXPECT_EQ(second.bytes(), 0u) << "a refused share keeps what it held";
  EXPECT_TRUE(second.resize(4));
  EXPECT_TRUE(first.resize(1)) << "shrinking always fits";
  EXPECT_EQ(reads.held(), 5u);
  {
    // Moving carries the share along without counting it twice. When `moved` ends, its 1 goes back
    // and the second hold's 4 remain.
    ReadBudget::Hold moved = std::move(first);
    EXPECT_EQ(reads.held(), 5u);
  }
  EXPECT_EQ(reads.held(), 4u);
}

}  // namespace
}  // namespace velbrook
