/*
 * Checks the path from a file argument to its bytes: an argument becomes a path, links and dot-dot
 * are resolved before the access check, the open confirms that the path still leads where it did,
 * and reads are charged to a shared budget. The file tests build a small tree of real files and
 * links under the temporary folder. Descriptors move on from CheckedFile by release(), and a
 * successful result keeps its share of the budget until it is dropped.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fs/checked_file.hpp"
#include "fs/file_reads.hpp"
#include "fs/path_argument.hpp"

namespace velbrook {
namespace {

namespace fs = std::filesystem;

// A small tree: home/docs with a file, a folder and links, and a folder
// outside home.
struct Tree {
  fs::path root;
  Tree() {
    // mkdtemp writes the final name over the X's in place, so it needs a writable string. The
    // result is made canonical because the temporary folder may itself sit behind a link, and the
    // tests compare canonical paths as text.
    std::string pattern = (fs::temp_directory_path() / "velbrook-files-XXXXXX").string();
    root = fs::canonical(mkdtemp(pattern.data()));
    fs::create_directories(root / "home/docs/sub");
    fs::create_directories(root / "outside");
    std::ofstream(root / "home/docs/a.txt") << "hello";
    std::ofstream(root / "outside/secret.txt") << "secret";
    // A relative link target is read from the folder holding the link: "../../outside" in
    // home/docs leads to root/outside.
    fs::create_directory_symlink("sub", root / "home/docs/to-sub");
    fs::create_symlink("a.txt", root / "home/docs/to-a");
    fs::create_directory_symlink("../../outside", root / "home/docs/out");
  }
  // remove_all deletes links themselves without following them.
  ~Tree() { fs::remove_all(root); }
  std::string at(const char* relative) const { return (root / relative).string(); }
};

TEST(PathArgument, TakesPathsAndFileAddresses) {
  // A file address is accepted with an empty host or localhost; its query and fragment are dropped
  // and its escapes decoded. A cut-off or non-hex escape, or one that decodes to a null byte,
  // refuses the whole argument.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"/home/ada/a.pdf", "/home/ada/a.pdf"},
      {"file:///home/ada/a%20b.pdf", "/home/ada/a b.pdf"},
      {"file://localhost/home/ada/a.pdf", "/home/ada/a.pdf"},
      {"file:///home/ada/r%C3%A9sum%C3%A9.pdf", "/home/ada/r\xC3\xA9sum\xC3\xA9.pdf"},
      {"file:///home/ada/a.pdf?x=1#y", "/home/ada/a.pdf"},
      {"file://server/share/a.pdf", std::nullopt},
      {"file:///home/ada/%2", std::nullopt},
      {"file:///home/ada/%zz", std::nullopt},
      {"file:///home/ada/%00.pdf", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, path] : cases) EXPECT_EQ(path_from_argument(text), path) << text;
  // The explicit length of 5 keeps the null byte inside the string; built from the literal alone
  // it would end at "/a" and pass as a good path.
  EXPECT_EQ(path_from_argument(std::string("/a\0/b", 5)), std::nullopt);
}

TEST(CanonicalPath, ResolvesLinksAndDotDotBeforeTheCheck) {
  Tree t;
  // The result may lie outside home: this step only says where a path really leads. A relative
  // path has no canonical form here and gives nullopt.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {t.at("home/docs/a.txt"), t.at("home/docs/a.txt")},
      {t.at("home/docs/sub/../a.txt"), t.at("home/docs/a.txt")},
      {t.at("home/docs/../../outside/secret.txt"), t.at("outside/secret.txt")},
      {t.at("home/docs/out/secret.txt"), t.at("outside/secret.txt")},
      {t.at("home/docs/to-a"), t.at("home/docs/a.txt")},
      // What does not exist is normalised by its text.
      {t.at("home/docs/missing/../../../outside/x"), t.at("outside/x")},
      {t.at("home/docs/out/missing.txt"), t.at("outside/missing.txt")},
      {t.at("home/docs/"), t.at("home/docs")},
      {"docs/a.txt", std::nullopt},
  };
  for (const auto& [path, canonical] : cases) {
    EXPECT_EQ(canonical_for_check(path), canonical) << path;
  }
}

TEST(CheckedFile, RefusesAPathWhoseFolderBecameALinkAfterTheCheck) {
  Tree t;
  const std::string checked = t.at("home/docs/sub/file.txt");
  std::ofstream(checked) << "inside";
  {
    // The same path opens while sub is still a real folder, so the refusal further down can only
    // come from the swap.
    CheckedFile file(checked, CheckedFile::Kind::file);
    EXPECT_TRUE(file.open());
    EXPECT_FALSE(file.swapped());
  }
  // The folder on the way is swapped for a link to the outside folder.
  std::ofstream(t.at("outside/file.txt")) << "outside";
  fs::remove_all(t.at("home/docs/sub"));
  // The path text stays the same and a file.txt exists behind the new link, so a plain open by
  // name would succeed and reach the outside file. swapped() is what tells this refusal from an
  // ordinary failed open.
  fs::create_directory_symlink(t.at("outside"), t.at("home/docs/sub"));
  CheckedFile file(checked, CheckedFile::Kind::file);
  EXPECT_FALSE(file.open());
  EXPECT_TRUE(file.swapped());
  // The last name being a link is refused by the open itself.
  CheckedFile last(t.at("home/docs/to-a"), CheckedFile::Kind::file);
  EXPECT_FALSE(last.open());
  // ELOOP is the error the system gives when an open that must not follow links meets one as the
  // last name.
  EXPECT_EQ(last.error(), ELOOP);
}

TEST(FileReads, ListsLinksAsLinks) {
  Tree t;
  CheckedFile folder(t.at("home/docs"), CheckedFile::Kind::directory);
  ASSERT_TRUE(folder.open());
  auto listing = list_directory(folder.release());
  ASSERT_TRUE(std::holds_alternative<std::vector<DesktopDirEntry>>(listing));
  // Sorted by name, so the order in which the folder is read does not matter. A link counts as
  // neither directory nor file, even when its target is one.
  std::map<std::string, std::array<bool, 3>> flags;  // directory, file, link
  for (const DesktopDirEntry& e : std::get<std::vector<DesktopDirEntry>>(listing)) {
    flags[e.name] = {e.is_directory, e.is_file, e.is_symlink};
  }
  const std::map<std::string, std::array<bool, 3>> expected = {
      {"a.txt", {false, true, false}},  {"sub", {true, false, false}},
      {"to-sub", {false, false, true}}, {"to-a", {false, false, true}},
      {"out", {false, false, true}},
  };
  EXPECT_EQ(flags, expected);
}

TEST(FileReads, RefusesAFileLargerThanTheBudgetWithAPlainReason) {
  Tree t;
  // a.txt holds 5 bytes, so a budget of 5 just fits and 4 is one short. The hold is charged for
  // what was read and must be back at zero after a refusal.
  const auto read_with = [&](std::uint64_t budget) {
    CheckedFile file(t.at("home/docs/a.txt"), CheckedFile::Kind::file);
    ReadBudget reads(budget, budget);
    ReadBudget::Hold hold = reads.hold();
    auto bytes = read_whole_file(file.fd(), hold);
    EXPECT_EQ(hold.bytes(), std::holds_alternative<ReadFailure>(bytes) ? 0u : 5u) << budget;
    return bytes;
  };
  auto whole = read_with(5);
  ASSERT_TRUE(std::holds_alternative<std::vector<unsigned char>>(whole));
  EXPECT_EQ(std::get<std::vector<unsigned char>>(whole),
            (std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'}));
  auto refused = read_with(4);
  ASSERT_TRUE(std::holds_alternative<ReadFailure>(refused));
  EXPECT_EQ(std::get<ReadFailure>(refused).text,
            "the file is too large to read into memory (5 bytes; at most 4 bytes can be read now)");
}

TEST(FileReads, RefusesWhatIsNotARegularFile) {
  // A pipe would never end if its writer never closed it.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // With a budget of 1 MiB, the refusal comes from the kind of descriptor and not from its size.
  ReadBudget reads(1 << 20, 1 << 20);
  ReadBudget::Hold hold = reads.hold();
  auto bytes = read_whole_file(fds[0], hold);
  close(fds[0]);
  close(fds[1]);
  ASSERT_TRUE(std::holds_alternative<ReadFailure>(bytes));
  EXPECT_EQ(std::get<ReadFailure>(bytes).text, "not a regular file");
}

// A small file travels as its bytes; a larger one as the open file, while a
// descriptor place is free, and as its bytes once none is.
TEST(FileReads, ALargerFileGoesToThePageOpenWhileADescriptorPlaceIsFree) {
  Tree t;
  const std::string large = t.at("home/docs/large.bin");
  // One byte over the inline limit is enough to leave the small-file route. The different last
  // byte lets the pread below prove that the descriptor reaches the end of the right file.
  std::string content(kBytesInlineLimit + 1, 'x');
  content.back() = 'y';
  std::ofstream(large, std::ios::binary) << content;
  // The third argument is the number of descriptor places. With 1 GiB of room for bytes, that
  // single place is the only limit this test can reach.
  ReadBudget reads(std::uint64_t{1} << 30, std::uint64_t{1} << 30, 1);
  const auto for_page = [&](const std::string& path) {
    CheckedFile file(path, CheckedFile::Kind::file);
    return file_for_page(OwnedFd(file.release()), reads.hold());
  };

  auto small = for_page(t.at("home/docs/a.txt"));
  ASSERT_TRUE(std::holds_alternative<FileBytes>(small));
  EXPECT_FALSE(std::get<FileBytes>(small).is_file());
  EXPECT_EQ(std::get<FileBytes>(small).bytes,
            (std::vector<unsigned char>{'h', 'e', 'l', 'l', 'o'}));

  auto open = for_page(large);
  ASSERT_TRUE(std::holds_alternative<FileBytes>(open));
  const FileBytes& file = std::get<FileBytes>(open);
  ASSERT_TRUE(file.is_file());
  EXPECT_TRUE(file.bytes.empty());
  EXPECT_EQ(file.size, content.size());
  char last = 0;
  ASSERT_EQ(pread(file.file.get(), &last, 1, static_cast<off_t>(content.size() - 1)), 1);
  EXPECT_EQ(last, 'y');
  // The open file is charged its full size although no bytes were read, so passing a descriptor
  // does not get round the byte budget.
  EXPECT_EQ(reads.held(), 5 + content.size()) << "both results keep their share until dropped";
  EXPECT_EQ(reads.descriptors_held(), 1u);

  // The result in open still holds the only descriptor place, so the same file now comes back as
  // bytes.
  auto read_here = for_page(large);
  ASSERT_TRUE(std::holds_alternative<FileBytes>(read_here));
  EXPECT_FALSE(std::get<FileBytes>(read_here).is_file()) << "no descriptor place was free";
  EXPECT_EQ(std::get<FileBytes>(read_here).bytes.size(), content.size());

  // Assigning a failure destroys the FileBytes in each variant and with it its share of the
  // budget. The reference file points into open and must not be used from here on.
  small = ReadFailure{};
  open = ReadFailure{};
  read_here = ReadFailure{};
  EXPECT_EQ(reads.held(), 0u);
  EXPECT_EQ(reads.descriptors_held(), 0u);
}

TEST(FileReads, AFileLargerThanTheBudgetGoesNeitherWay) {
  Tree t;
  const std::string large = t.at("home/docs/large.bin");
  std::ofstream(large, std::ios::binary) << std::string(kBytesInlineLimit + 1, 'x');
  // With no descriptor place the file would have to go as bytes, with one place as an open file;
  // both routes ask the budget for the full size first.
  for (const unsigned descriptors : {0u, 1u}) {
    ReadBudget reads(kBytesInlineLimit, kBytesInlineLimit, descriptors);
    CheckedFile file(large, CheckedFile::Kind::file);
    auto refused = file_for_page(OwnedFd(file.release()), reads.hold());
    ASSERT_TRUE(std::holds_alternative<ReadFailure>(refused)) << descriptors;
    // The file is one byte larger than the budget, a difference the rounded sizes do not show.
    EXPECT_EQ(std::get<ReadFailure>(refused).text,
              "the file is too large to read into memory (1.0 MB; at most 1.0 MB can be read now)");
    EXPECT_EQ(reads.held(), 0u);
    EXPECT_EQ(reads.descriptors_held(), 0u);
  }
}

TEST(FileReads, SizesReadForPeople) {
  // Units are decimal and rounded to one place: 52,428,800 / 1,000,000 is 52.43, shown as 52.4 MB,
  // and 5,368,709,120 / 1,000,000,000 is 5.37, shown as 5.4 GB.
  EXPECT_EQ(byte_size_text(999), "999 bytes");
  EXPECT_EQ(byte_size_text(52'428'800), "52.4 MB");
  EXPECT_EQ(byte_size_text(5'368'709'120), "5.4 GB");
}

}  // namespace
}  // namespace velbrook
