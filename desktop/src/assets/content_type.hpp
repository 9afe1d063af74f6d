#pragma once

#include <optional>
#include <string_view>

namespace velbrook {

// The type the body's leading bytes announce (images, fonts, archives,
// documents, HTML), or nothing when no signature matches.
std::optional<std::string_view> sniff_content_type(std::string_view body);

// The type that a path's last "."-separated part stands for.
std::string_view content_type_for_extension(std::string_view path);

// Sniffing first (except for ".svg" paths), then the extension table.
std::string_view content_type_for(std::string_view requested_path, std::string_view body);

}  // namespace velbrook
