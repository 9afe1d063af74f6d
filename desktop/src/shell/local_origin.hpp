#pragma once

#include <string_view>

namespace velbrook {

// WebKitGTK lets a program answer only schemes of its own, so the embedded
// client is served from a custom scheme; its page origin is this address.
inline constexpr std::string_view kLocalScheme = "kestrin";
inline constexpr std::string_view LOCAL_APP_ORIGIN = "kestrin://localhost";

// Whether a document address belongs to the local origin.
bool is_local_address(std::string_view address);

}  // namespace velbrook
