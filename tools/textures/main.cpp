// make_textures: writes the game's tileable textures, or checks the committed ones.
//
//   make_textures --out DIR       write every texture (and textures.json) into DIR
//   make_textures --check DIR     exit 1 unless DIR holds exactly what a fresh run writes
//   make_textures --sheet FILE --font FONT   the contact sheet of all textures
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tools/textures/contact_sheet.h"
#include "tools/textures/textures.h"

namespace fs = std::filesystem;

namespace {

// The textures ride along in every download of the game: keep them small.
constexpr uintmax_t kBudgetBytes = 4u * 1024u * 1024u;

// Status 2 marks a wrong command line, apart from the 1 that a failed write, check or sheet
// returns.
int Usage() {
  std::fprintf(stderr, "usage: make_textures --out DIR | --check DIR | --sheet FILE --font FONT\n");
  return 2;
}

// Returns false when the file cannot be opened. An empty file is a success with no bytes, and
// earlier contents of `bytes` are replaced.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Stops at the first failure; files written before it stay in the directory.
int Write(const fs::path& dir) {
  std::error_code ec;
  // Passing `ec` keeps this from throwing. A directory that could not be made shows up below as a
  // file that cannot be written.
  fs::create_directories(dir, ec);
  for (const texgen::OutputFile& file : texgen::GenerateAll()) {
    // Empty bytes are how the generator hands on a failed PNG encoding.
    if (file.bytes.empty()) {
      std::fprintf(stderr, "make_textures: %s could not be encoded\n", file.name.c_str());
      return 1;
    }
    std::ofstream out(dir / file.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.bytes.data()),
              static_cast<std::streamsize>(file.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "make_textures: cannot write %s\n", (dir / file.name).c_str());
      return 1;
    }
  }
  return 0;
}

// Counts faults instead of stopping, so one run names them all: one missing and one changed file
// give two lines, then the hint and status 1.
int Check(const fs::path& dir) {
  int faults = 0;
  uintmax_t total = 0;
  std::set<std::string> expected;
  for (const texgen::OutputFile& file : texgen::GenerateAll()) {
    expected.insert(file.name);
    // The size is that of the fresh run, so the budget is judged even when files are missing from
    // the directory.
    total += file.bytes.size();
    std::vector<uint8_t> committed;
    if (!ReadFile(dir / file.name, committed)) {
      std::fprintf(stderr, "make_textures: %s is missing\n", file.name.c_str());
      ++faults;
    } else if (committed != file.bytes) {
      std::fprintf(stderr, "make_textures: %s differs from what the generator makes\n",
                   file.name.c_str());
      ++faults;
    }
  }
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    // Only stray PNGs count as faults; other files may lie beside the textures.
    if (entry.path().extension() == ".png" && !expected.count(name)) {
      std::fprintf(stderr, "make_textures: %s is not made by the generator\n", name.c_str());
      ++faults;
    }
  }
  // Exactly 4194304 bytes still pass.
  if (total > kBudgetBytes) {
    std::fprintf(stderr, "make_textures: the textures take %ju bytes, over the %ju budget\n", total,
                 kBudgetBytes);
    ++faults;
  }
  if (faults > 0) {
    std::fprintf(stderr, "make_textures: run tools/textures/make_textures.sh to regenerate\n");
    return 1;
  }
  std::printf("make_textures: %zu files match (%ju bytes)\n", expected.size(), total);
  return 0;
}

}  // namespace

// Arguments are matched by count and position, so `--font` before `--sheet` ends in the usage
// text.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--out") return Write(args[1]);
  if (args.size() == 2 && args[0] == "--check") return Check(args[1]);
  if (args.size() == 4 && args[0] == "--sheet" && args[2] == "--font") {
    const std::string error = texgen::WriteContactSheet(args[1], args[3]);
    if (error.empty()) return 0;
    std::fprintf(stderr, "make_textures: %s\n", error.c_str());
    return 1;
  }
  return Usage();
}
