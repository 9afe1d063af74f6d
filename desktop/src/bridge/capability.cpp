/*
 * Checks senders and commands against the compiled access rules, which are held by reference and
 * must outlive the authority. Both questions share one window and origin test; the first entry
 * that passes decides.
 */
#include "bridge/capability.hpp"

#include <fnmatch.h>

namespace velbrook {
namespace {

// An empty pattern list matches no window, so such an entry grants nothing.
bool window_matches(const std::vector<std::string>& patterns, const std::string& label) {
  for (const std::string& pattern : patterns) {
    if (fnmatch(pattern.c_str(), label.c_str(), 0) == 0) return true;
  }
  return false;
}

bool sender_matches(const AllowedCommand& entry, const CommandSender& sender) {
  // A sender that is not local can pass only through an entry with local_only off.
  return (sender.local || !entry.local_only) && window_matches(entry.windows, sender.window_label);
}

}  // namespace

std::optional<AccessEntry> CapabilityAuthority::allows(std::string_view wire_name,
                                                       const CommandSender& sender) const {
  for (const AllowedCommand& entry : capability_.commands) {
    if (entry.command != wire_name || !sender_matches(entry, sender)) continue;
    return AccessEntry{entry.command, entry.windows.empty() ? "" : entry.windows.front(),
                       entry.local_only};
  }
  return std::nullopt;
}

bool CapabilityAuthority::admits(const CommandSender& sender) const {
  for (const AllowedCommand& entry : capability_.commands) {
    if (sender_matches(entry, sender)) return true;
  }
  return false;
}

}  // namespace velbrook
