#pragma once

#include <cstddef>
#include <string_view>

namespace velbrook {

// Whether JSON text nests arrays and objects more than `limit` levels deep,
// found in one pass without parsing. Copying, comparing and writing a parsed
// value recurse once per level, so text from a page is measured before it is
// parsed. Text that is not JSON may give either answer; the parser refuses it.
bool json_nests_deeper_than(std::string_view text, std::size_t limit);

}  // namespace velbrook
