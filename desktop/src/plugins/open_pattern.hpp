#pragma once

#include <string_view>

namespace velbrook {

// The shell's default open pattern: web, mail and telephone addresses only,
// each with at least one word character after its scheme.
inline constexpr std::string_view kOpenPattern = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)";

// Whether the shell may hand `address` to the system's default handler.
bool may_open(std::string_view address);

}  // namespace velbrook
