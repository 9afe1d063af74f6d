/*
 * Builds the folders and files a test runs against, and reads back what the fake address handler
 * recorded. The constructor fills the home, outside and picked folders, then registers a small
 * script as the handler for four address schemes. Each address the script receives becomes a line
 * in `opened`, which `opened_addresses` splits and `opened_through` polls.
 */
#include "sandbox.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "patience.hpp"

namespace e2e {

namespace fs = std::filesystem;

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Sandbox::Sandbox() {
  write(home / "docs/a.txt", "hello");
  write(home / "docs/.hidden", "h");
  write(home / "docs/a b.txt", "b");
  write(home / "docs/empty.bin", "");
  // Larger than what travels as bytes, so it goes to the page as the open
  // file, and than two chunks of those bytes; each byte tells its place.
  std::string chunks(std::size_t{9} * 1024 * 1024 + 3, '\0');
  // The pattern starts 7, 38, 69 and repeats only after 256 bytes, because 31 is odd. A piece that
  // is lost or shifted by less than that therefore changes the content.
  for (std::size_t i = 0; i < chunks.size(); ++i) chunks[i] = static_cast<char>((i * 31 + 7) & 255);
  write(home / "docs/chunks.bin", chunks);
  // Shrinking keeps the start of the same pattern: two MiB and one byte more.
  chunks.resize(std::size_t{2} * 1024 * 1024 + 1);
  write(home / "many/two.bin", chunks);
  fs::create_directories(home / "docs/sub");
  // A relative target is resolved from the folder that holds the link, so this one leads to
  // docs/sub.
  fs::create_directory_symlink("sub", home / "docs/to-sub");
  write(home / ".ssh/id", "secret");
  write(outside / "secret.txt", "outside");
  // Resolved from the home folder, this leads to the sibling `outside`, so a path that looks
  // inside home ends beyond it.
  fs::create_directory_symlink("../outside", home / "link-out");
  // resize_file needs an existing file, so an empty one is created first. It then grows to 5 GiB
  // without any data being written.
  std::ofstream(home / "huge.bin").close();
  fs::resize_file(home / "huge.bin", std::uintmax_t{5} << 30);  // sparse
  write(picked / "top.txt", "top");
  write(picked / "sub/inner.txt", "inner");
  write(picked / "sub/deeper/deepest.txt", "deepest");
  write(picked / "sub/.git/config", "hidden");

  const fs::path recorder = root / "record-open";
  // Appending with >> keeps earlier addresses, one line per call. The path of `opened` is put into
  // the script now, so the script needs nothing from its environment.
  write(recorder, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened.string() + "'\n");
  fs::permissions(recorder, fs::perms::owner_all);
  write(home / ".local/share/applications/velbrook-fake-open.desktop",
        "[Desktop Entry]\nType=Application\nName=Fake opener\nNoDisplay=true\nExec=" +
            recorder.string() +
            " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;"
            "x-scheme-handler/mailto;x-scheme-handler/tel;\n");
  std::string defaults = "[Default Applications]\n";
  for (const char* scheme : {"http", "https", "mailto", "tel"}) {
    defaults += std::string("x-scheme-handler/") + scheme + "=velbrook-fake-open.desktop\n";
  }
  write(home / ".config/mimeapps.list", defaults);
}

std::map<std::string, std::string> Sandbox::env() const {
  return {{"HOME", home.string()},
          {"XDG_CONFIG_HOME", (home / ".config").string()},
          {"XDG_CACHE_HOME", (home / ".cache").string()}};
}

std::vector<std::string> Sandbox::opened_addresses() const {
  // Before the first address is recorded the file does not exist; it then reads as empty text and
  // the list is empty.
  std::istringstream lines(read(opened));
  std::vector<std::string> out;
  for (std::string line; std::getline(lines, line);) out.push_back(line);
  return out;
}

std::vector<std::string> Sandbox::opened_through(const std::string& address) const {
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    std::vector<std::string> seen = opened_addresses();
    // On a timeout the list comes back without `address` instead of an error, so the caller has to
    // check the content.
    if (std::find(seen.begin(), seen.end(), address) != seen.end() ||
        std::chrono::steady_clock::now() > deadline) {
      return seen;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace e2e
