/*
 * Checks the Base64 encoder directly, then the text reply a Resolver makes from bytes with it.
 */
#include <gtest/gtest.h>

#include "bridge/command.hpp"
#include "core/base64.hpp"

namespace velbrook {
namespace {

TEST(Base64, EncodesEveryTailLength) {
  // The last input is given a length because it starts with a zero byte. Its bytes 00 ff fe split
  // into the values 0, 15, 63 and 62, which covers both "/" and "+".
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},
      {"foo", "Zm9v"},  {"foob", "Zm9vYg=="},  {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [raw, encoded] : cases) {
    // Starting with text in the output shows that the encoder appends and does not overwrite.
    std::string out = "x";
    append_base64(std::vector<unsigned char>(raw.begin(), raw.end()), out);
    EXPECT_EQ(out, "x" + encoded) << encoded;
  }
}

class RecordingReply final : public ReplyChannel {
 public:
  void send(std::string reply) override { replies.push_back(std::move(reply)); }
  std::vector<std::string> replies;
};

TEST(Resolver, SendsBytesAsMarkedBase64) {
  auto reply = std::make_shared<RecordingReply>();
  // This channel overrides only `send`, so the bytes arrive there as text: the prefix, then "hi"
  // encoded.
  Resolver(reply).resolve_bytes({'h', 'i'});
  EXPECT_EQ(reply->replies, std::vector<std::string>{std::string(kBytesReplyPrefix) + "aGk="});
}

}  // namespace
}  // namespace velbrook
