/*
 * Tests how a command's byte result travels to the page: the tokens made for results, the split of
 * a result into chunks, the single answer a resolver gives and the budget that limits the bytes
 * reads hold at once. The resolver test hands its result a hold from a budget like the one the
 * last test exercises, so a byte answer carries its share with it.
 */
#include "bridge/byte_transport.hpp"

#include <gtest/gtest.h>

#include <set>

#include "bridge/command.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

TEST(ByteTransport, TokensAreUnguessableAndNeverRepeat) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string token = byte_result_token();
    EXPECT_EQ(token.size(), 32u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    // The set drops repeats, so one duplicate among the draws would leave fewer than 1000 entries.
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(ByteTransport, ChunksCoverEveryByteOnceInOrder) {
  using Chunks = std::vector<std::pair<std::size_t, std::size_t>>;
  const auto chunks = [](std::size_t size, std::size_t chunk) {
    Chunks out;
    for (const ByteChunk& c : byte_chunks(size, chunk)) out.emplace_back(c.offset, c.length);
    return out;
  };
  EXPECT_EQ(chunks(0, 4), (Chunks{{0, 0}})) << "an empty result is still sent";
  EXPECT_EQ(chunks(3, 4), (Chunks{{0, 3}}));
  EXPECT_EQ(chunks(8, 4), (Chunks{{0, 4}, {4, 4}}));
  EXPECT_EQ(chunks(9, 4), (Chunks{{0, 4}, {4, 4}, {8, 1}}));
  // A chunk size of zero is raised to one; taken as it stands, the offset would not move forward.
  EXPECT_EQ(chunks(2, 0), (Chunks{{0, 1}, {1, 1}})) << "a chunk holds at least one byte";
  EXPECT_EQ(byte_chunks(std::size_t{100} << 20).size(), 25u) << "100 MiB in 4 MiB chunks";
}

using testing::RecordingReply;

TEST(Resolver, ABytesResultIsTheOnlyAnswer) {
  ReadBudget reads(100, 100);
  auto reply = std::make_shared<RecordingReply>();
  Resolver resolver(reply);
  resolver.resolve_bytes({{'o', 'k'}, {}, 2, reads.hold()});
  resolver.reject("late");
  EXPECT_EQ(reply->byte_replies, (std::vector<std::vector<unsigned char>>{{'o', 'k'}}));
  EXPECT_TRUE(reply->replies.empty());
}

TEST(ReadBudget, SharesOneTotalBetweenAllHolds) {
  ReadBudget reads(10, 8);
  ReadBudget::Hold first = reads.hold();
  ReadBudget::Hold second = reads.hold();
  // Ten bytes are free, but one hold may take at most 8.
  EXPECT_FALSE(first.resize(9)) << "more than one read may hold";
  EXPECT_EQ(first.room(), 8u);
  EXPECT_TRUE(first.resize(6));
  // The first hold took 6 of 10, so 4 remain, less than the second hold's own limit of 8.
  EXPECT_EQ(second.room(), 4u);
  EXPECT_FALSE(second.resize(5));
  EXPECT_EQ(second.bytes(), 0u) << "a refused share keeps what it held";
  EXPECT_TRUE(second.resize(4));
  EXPECT_TRUE(first.resize(1)) << "shrinking always fits";
  EXPECT_EQ(reads.held(), 5u);
  {
    // The move carries the byte along without counting it twice; the end of the block gives it
    // back, leaving the second hold's 4.
    ReadBudget::Hold moved = std::move(first);
    EXPECT_EQ(reads.held(), 5u);
  }
  EXPECT_EQ(reads.held(), 4u);
}

}  // namespace
}  // namespace velbrook
