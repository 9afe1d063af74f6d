#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "process.hpp"

namespace e2e {

void write(const std::filesystem::path& file, const std::string& text);
std::string read(const std::filesystem::path& file);

// A home folder of the test's own, a folder beside it that is outside the
// scope, a folder to pick, and a fake system handler that writes down every
// address it is asked to open.
struct Sandbox {
  std::filesystem::path root = temp_dir("velbrook-sandbox");
  std::filesystem::path home = root / "home";
  std::filesystem::path outside = root / "outside";
  std::filesystem::path picked = root / "picked";
  std::filesystem::path opened = root / "opened.txt";

  Sandbox();

  // What the program needs to take this home folder for the user's.
  std::map<std::string, std::string> env() const;

  // The addresses the fake handler was asked to open, in the order it wrote
  // them down.
  std::vector<std::string> opened_addresses() const;

  // Waits until the fake handler wrote `address` down (the opener does not
  // wait for the handler), then answers everything written down by then.
  std::vector<std::string> opened_through(const std::string& address) const;
};

}  // namespace e2e
