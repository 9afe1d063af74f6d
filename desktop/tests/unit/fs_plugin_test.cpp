/*
 * Runs the file plugin's read command against real files and checks that results not yet sent
 * still count against the read budget. The harness wires the plugin to a task pool, a scope
 * limited to a temporary home folder and a small budget. A test starts a read, waits on the reply,
 * and frees the bytes by dropping that reply.
 */
#include "plugins/fs_plugin.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/generated_context.hpp"
#include "bridge/fs_scope.hpp"
#include "core/task_pool.hpp"
#include "recording_reply.hpp"

namespace velbrook {
namespace {

namespace fs = std::filesystem;
using testing::AwaitedReply;

// A home folder with three six-byte files, and a read budget of ten bytes.
struct Harness {
  fs::path home;
  GeneratedContext context = build_generated_context({});
  TaskPool tasks{"async-worker", 2};
  // Ten bytes fit one six-byte file but not two: while one result is held, 4 bytes are left, the
  // figure the refusals name.
  ReadBudget reads{10, 10};
  std::unique_ptr<FileSystemScope> scope;
  // Declared last and so destroyed first, while the pool, scope and budget it was given pointers
  // to still exist.
  std::unique_ptr<Plugin> plugin = make_fs_plugin();

  Harness() {
    std::string pattern = (fs::temp_directory_path() / "velbrook-fs-XXXXXX").string();
    home = fs::canonical(mkdtemp(pattern.data()));
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) std::ofstream(home / name) << "123456";
    scope = std::make_unique<FileSystemScope>(std::vector<std::string>{"$HOME/**"},
                                              std::vector<std::string>{},
                                              ScopeFolders{{"HOME", home.string()}});
    plugin->initialize(context, {&tasks, scope.get(), nullptr, nullptr, nullptr, &reads});
  }
  ~Harness() { fs::remove_all(home); }

  // The caller owns the reply, and with it the bytes: keeping the pointer stands for a result not
  // yet sent, dropping it for one that has gone out.
  std::shared_ptr<AwaitedReply> read(const char* name) {
    auto reply = std::make_shared<AwaitedReply>();
    CommandRequest request{"plugin:fs|read_file",
                           {{"path", (home / name).string()}},
                           Resolver(reply),
                           {},
                           {"main", "kestrin://localhost/", true}};
    // handle() returning true only means that the command was taken; the outcome arrives through
    // the reply.
    EXPECT_TRUE(plugin->handle("read_file", request));
    return reply;
  }

  std::string too_large(const char* name, const char* room) {
    return R"({"err":"failed to open file at path: )" + (home / name).string() +
           " with error: the file is too large to read into memory (6 bytes; at most " + room +
           " can be read now)\"}";
  }
};

// Each read was checked against the budget alone, so reads in flight and
// results waiting to be sent could hold more than it together.
TEST(FsPlugin, ReadsAndUnsentResultsShareOneBudget) {
  Harness h;
  std::shared_ptr<AwaitedReply> first = h.read("a.bin");
  ASSERT_EQ(first->wait(), "6 bytes");
  EXPECT_EQ(h.reads.held(), 6u) << "the bytes have not gone to the page yet";
  EXPECT_EQ(h.read("b.bin")->wait(), h.too_large("b.bin", "4 bytes"));
  first.reset();  // sent
  EXPECT_EQ(h.reads.held(), 0u);
  std::shared_ptr<AwaitedReply> second = h.read("b.bin");
  EXPECT_EQ(second->wait(), "6 bytes");
  // The second reply is still held, so b.bin's 6 bytes again leave 4.
  EXPECT_EQ(h.read("c.bin")->wait(), h.too_large("c.bin", "4 bytes"));
}

}  // namespace
}  // namespace velbrook
