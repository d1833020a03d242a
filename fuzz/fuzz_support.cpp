#include "fuzz/fuzz_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace fuzzing {

namespace fs = std::filesystem;

namespace {
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    // The loaders open and write files for every input: memory, not the disk.
    const fs::path base =
        fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    path = base / ("fpsgame-fuzz-" + std::to_string(::getpid()));
    fs::remove_all(path);
    fs::create_directories(path);
    // The session's log lines would drown the fuzzer's own report (on stderr).
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) ::dup2(null, STDOUT_FILENO);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};
}  // namespace

const fs::path& Scratch() {
  static ScratchFolder folder;
  return folder.path;
}

void WriteFile(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

const fs::path& Content() {
  static const fs::path content = [] {
    const fs::path to = Scratch() / "content";
    fs::copy(FPS_SOURCE_CONTENT, to, fs::copy_options::recursive);
    nlohmann::json build = nlohmann::json::parse(std::ifstream(to / "build.json"));
    build["scenes"].push_back("Fuzz");
    WriteFile(to / "build.json", build.dump());
    WriteFile(to / "scenes" / "Fuzz.json", R"({"objects": []})");
    // Decoding the music for every input would take most of the time: the shortest sound
    // stands in for every sound (the sound loader has tests of its own).
    fs::path shortest;
    for (const auto& entry : fs::directory_iterator(to / "sounds"))
      if (shortest.empty() || entry.file_size() < fs::file_size(shortest)) shortest = entry.path();
    for (const auto& entry : fs::directory_iterator(to / "sounds"))
      if (entry.path() != shortest)
        fs::copy_file(shortest, entry.path(), fs::copy_options::overwrite_existing);
    return to;
  }();
  return content;
}

std::unique_ptr<app::Session> StartSession(const fs::path& content, const std::string& scene) {
  app::Options options;
  options.headless = true;
  options.host = "none";
  options.scene = scene;
  options.contentDir = content;
  options.dataDir = Scratch() / "data";
  return std::make_unique<app::Session>(std::move(options));
}

app::Session& SharedSession(const std::string& scene) {
  static const std::unique_ptr<app::Session> session = StartSession(Content(), scene);
  return *session;
}

}  // namespace fuzzing
