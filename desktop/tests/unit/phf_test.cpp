/*
 * Tests a perfect hash table from both ends. The lookup half feeds known paths through phf_hash
 * and phf_slot with a fixed key and fixed displacements, and expects no two to share a slot. The
 * builder half lets build_phf_layout choose the key and displacements, then repeats the lookup
 * with them and compares the result with the slots the builder recorded. A key has to be hashed
 * with the hash key its displacements were made for, so the two travel together.
 */
#include "assets/phf.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "assets/phf_builder.hpp"

namespace velbrook {
namespace {

// A table laid out by another generator of the same scheme (SipHash-1-3,
// 128 bits, key (0, hash key)): each of these paths has a slot of its own. A
// fault anywhere in the hash or the slot formula scatters them into shared
// slots.
TEST(PhfLookup, ReproducesATableLaidOutElsewhere) {
  const std::uint64_t hash_key = 0xe1b435a9f095e808ULL;
  // There are 14 pairs for 66 slots, the same ratio the builder test expects: (66 + 4) / 5 = 14.
  const Displacement displacements[] = {{0, 0},  {0, 1},   {0, 23}, {1, 6},  {1, 31},
                                        {3, 61}, {17, 48}, {0, 34}, {0, 20}, {2, 24},
                                        {0, 5},  {2, 48},  {2, 33}, {34, 37}};
  std::vector<std::string> paths = {
      "/index.html",           "/sw.js",        "/registerSW.js",
      "/manifest.webmanifest", "/favicon.svg",  "/apple-touch-icon.png",
      "/icon-192.png",         "/icon-512.png", "/icon-maskable-512.png"};
  for (const char* name : {"index-BEnZUChH.js",
                           "CasesView-C44ty2eP.js",
                           "CaseDetailView-NwG3ZEfv.js",
                           "IntakeRunPanel-CxfEL25e.js",
                           "PipelineView-BqRGsUux.js",
                           "chatStream-yoenYruP.js",
                           "ChatSidebar-C_AxxREg.js",
                           "ChatView-5KvzBrJL.js",
                           "evidenceTrace-Btq49-sA.js",
                           "useCases-CXa_H8tn.js",
                           "caption-CGtMxIBV.js",
                           "ReportsView-DXZOGWww.js",
                           "SettingsView-CzAy3ID4.js",
                           "AdminView-HaLbVu6_.js",
                           "pdf-DfaD4CCm.js",
                           "pdf.worker-BWOYGGP1.js",
                           "alert-circle-Cw8Nlk0w.js",
                           "copy-LhxIfwe4.js",
                           "download-Di7SCNF7.js",
                           "eye-bq7NpWC-.js",
                           "file-bar-chart-2-BAvTOhoU.js",
                           "file-text-BpygPIo_.js",
                           "hard-drive-DHhGMh61.js",
                           "key-round-Bl7zrYAP.js",
                           "printer-BP-_YstO.js",
                           "zap-BgT5lFxU.js",
                           "index-BjCZaiGk.css",
                           "CasesView-CAB20Ggl.css",
                           "IntakeRunPanel-C7LI3Mp-.css",
                           "unicourt-logo-BHjsW2pR.svg"}) {
    paths.push_back(std::string("/assets/") + name);
  }
  for (const char* family :
       {"concourse_3_", "concourse_4_", "equity_a_", "equity_b_", "triplicate_a_code_"}) {
    for (const char* style : {"regular", "italic", "bold", "bold_italic"}) {
      paths.push_back(std::string("/fonts/") + family + style + ".woff2");
    }
  }
  for (const char* font : {"geist_latin", "geist_latin_ext", "geistmono_latin",
                           "geistmono_latin_ext", "hankengrotesk_700_latin"}) {
    paths.push_back(std::string("/fonts/") + font + ".woff2");
  }

  // Equal slots collapse in the set, so its size drops below the number of paths as soon as two of
  // them collide.
  std::set<std::uint32_t> slots;
  for (const std::string& path : paths) {
    // 66 is the slot count of the table, not the length of the list, which holds 64 paths. The
    // test therefore asks for distinct slots and not for a full table.
    slots.insert(phf_slot(phf_hash(hash_key, path), displacements, 66));
  }
  EXPECT_EQ(slots.size(), paths.size());
}

// The index makes the keys distinct, which a table with one slot per key depends on, and the same
// n gives the same keys in every run.
std::vector<std::string> numbered_keys(std::size_t n) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < n; ++i) keys.push_back("/assets/chunk-" + std::to_string(i) + ".js");
  return keys;
}

TEST(PhfBuilder, PlacesEveryKeyInItsOwnSlotAtAnySize) {
  // The sizes straddle the step in the number of displacements: 1, 2 and 5 keys need one, 6 need
  // two, 66 need 14 and 700 need 140.
  for (std::size_t n : {1u, 2u, 5u, 6u, 66u, 700u}) {
    std::vector<std::string> keys = numbered_keys(n);
    PhfLayout layout = build_phf_layout(keys, 42);
    // One displacement serves up to five keys, rounded up. A wrong count stops the test here,
    // before the lookups below use the array.
    ASSERT_EQ(layout.displacements.size(), (n + 4) / 5) << n;
    std::set<std::uint32_t> used;
    for (std::size_t i = 0; i < n; ++i) {
      // The lookup takes layout.hash_key, the key the builder settled on, and not the seed 42 that
      // was passed in.
      std::uint32_t slot = phf_slot(phf_hash(layout.hash_key, keys[i]), layout.displacements,
                                    static_cast<std::uint32_t>(n));
      // slot_of is indexed by the position of the key in the input, so keys must stay in the order
      // they were given to the builder.
      EXPECT_EQ(slot, layout.slot_of[i]) << n << " " << keys[i];
      used.insert(slot);
    }
    EXPECT_EQ(used.size(), n);
  }
}

TEST(PhfBuilder, EmptyKeySetHasNoDisplacements) {
  // With no keys the rounding gives (0 + 4) / 5 = 0 displacements, so there is nothing a lookup
  // could index.
  PhfLayout layout = build_phf_layout({}, 42);
  EXPECT_TRUE(layout.displacements.empty());
  EXPECT_TRUE(layout.slot_of.empty());
}

TEST(PhfBuilder, SameSeedGivesTheSameTable) {
  std::vector<std::string> keys = numbered_keys(66);
  // Both runs get the same keys in the same order; the seed is the only other input, so any
  // difference would come from hidden state.
  PhfLayout a = build_phf_layout(keys, 7), b = build_phf_layout(keys, 7);
  EXPECT_EQ(a.hash_key, b.hash_key);
  EXPECT_EQ(a.slot_of, b.slot_of);
}

}  // namespace
}  // namespace velbrook
