#pragma once

#include <string>
#include <vector>

namespace velbrook {

// Standard base64 (RFC 4648, with padding), appended to `out`.
void append_base64(const std::vector<unsigned char>& bytes, std::string& out);

}  // namespace velbrook
