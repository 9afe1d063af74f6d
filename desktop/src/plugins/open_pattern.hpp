#pragma once

#include <string_view>

namespace velbrook {

// The shell's default open pattern: web, mail and telephone addresses only,
// each with at least one word character after its scheme.
inline constexpr std::string_view kOpenPattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// Whether the shell may hand `address` to the system's default handler: a
// hand-written check of `kOpenPattern` in one pass over the scheme and the
// two characters after it, whatever the address's length. As in the pattern,
// a word character is an ASCII letter, digit or "_", and "." matches any
// character but a line break ("\n" or "\r").
bool may_open(std::string_view address);

}  // namespace velbrook
