// The 50 MB file read: from the page's call of `__DESKTOP__.fs.readFile` to
// its bytes in a Uint8Array, through the real shell, against what a JSON
// array of numbers would cost for the same bytes (its native encoding and its
// parse in the page alone, without the message in between).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "support/inspector.hpp"
#include "support/process.hpp"
#include "support/shell_env.hpp"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr std::size_t kFileBytes = 50 * 1024 * 1024;

std::vector<unsigned char> random_bytes(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  std::mt19937 random(7);
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

// One running shell with a 50 MB file in its home folder.
struct Shell {
  fs::path home = e2e::temp_dir("velbrook-bench-home");
  fs::path file = home / "scan.pdf";
  std::unique_ptr<e2e::Process> process;
  std::unique_ptr<e2e::Inspector> page;

  Shell() {
    const std::vector<unsigned char> bytes = random_bytes(kFileBytes);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto env = e2e::shell_environment((home / ".local/share").string());
    env["HOME"] = home.string();
    process = std::make_unique<e2e::Process>(std::vector<std::string>{VELBROOK_BIN}, env);
    page = std::make_unique<e2e::Inspector>(e2e::inspector_port(), "kestrin://localhost/");
    if (!page->connect(20s) || !page->wait_for("document.readyState === 'complete'")) {
      page.reset();
    }
  }
  ~Shell() { fs::remove_all(home); }

  // Milliseconds the page measured for `body` (an async function's text).
  std::optional<double> page_ms(const std::string& body) {
    std::optional<nlohmann::json> answer =
        page->settle("(async () => { const t = performance.now(); " + body +
                         "; return performance.now() - t; "
                         "})()",
                     60s);
    if (!answer || !answer->contains("ok") || !(*answer)["ok"].is_number()) return std::nullopt;
    return (*answer)["ok"].get<double>();
  }
};

Shell& shell() {
  static Shell running;
  return running;
}

void BM_ReadFile50MB_ShellTransport(benchmark::State& state) {
  Shell& s = shell();
  if (!s.page) return state.SkipWithError("the shell did not start");
  const std::string call =
      "const b = await __DESKTOP__.fs.readFile(" + nlohmann::json(s.file.string()).dump() +
      "); if (b.length !== " + std::to_string(kFileBytes) + ") throw new Error('short read')";
  for (auto _ : state) {
    std::optional<double> ms = s.page_ms(call);
    if (!ms) return state.SkipWithError("the read failed");
    state.SetIterationTime(*ms / 1000.0);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_ReadFile50MB_ShellTransport)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// The other way, part one: encoding the bytes as a JSON array of numbers.
void BM_JsonNumberArrayEncode50MB(benchmark::State& state) {
  const std::vector<unsigned char> bytes = random_bytes(kFileBytes);
  for (auto _ : state) {
    std::string text = nlohmann::json{{"ok", bytes}}.dump();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_JsonNumberArrayEncode50MB)->Iterations(1)->Unit(benchmark::kMillisecond);

// Part two: the page parsing such a text into bytes (the text is built in the
// page first, untimed).
void BM_JsonNumberArrayParseInPage50MB(benchmark::State& state) {
  Shell& s = shell();
  if (!s.page) return state.SkipWithError("the shell did not start");
  if (!s.page->eval("(() => { const a = new Uint8Array(" + std::to_string(kFileBytes) +
                        "); for (let i = 0; i < a.length; i++) a[i] = (i * 131) & 255; "
                        "window.__json = '{\"ok\":[' + a.join(',') + ']}'; return true; })()",
                    60s)) {
    return state.SkipWithError("the text was not built");
  }
  for (auto _ : state) {
    std::optional<double> ms =
        s.page_ms("const b = Uint8Array.from(JSON.parse(window.__json).ok); if (b.length !== " +
                  std::to_string(kFileBytes) + ") throw new Error('short')");
    if (!ms) return state.SkipWithError("the parse failed");
    state.SetIterationTime(*ms / 1000.0);
  }
  s.page->eval("(delete window.__json, true)");
}
BENCHMARK(BM_JsonNumberArrayParseInPage50MB)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
