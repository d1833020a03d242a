/*
 * Finds forbidden engine includes by reading source files as text, without preprocessing, so an
 * include under an inactive #if counts as well. NonPublicEngineIncludes walks the folders and
 * picks out quoted paths that mention platform/ or internal/; Refusal then judges each path from
 * platform/ onward, and its reason goes into the reported line.
 */
#include "include_check.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace boundaries {

namespace {

// Empty when `header` is a public engine header under `root`, else why not.
std::string Refusal(const fs::path& root, const std::string& header) {
  static const std::regex kPublic(R"(platform/[a-z0-9_]+/[A-Za-z0-9_]+\.h)");
  // Tested before the pattern, which would refuse these paths too but with a less exact reason.
  if (header.find("internal/") != std::string::npos) return "a module's internal header";
  if (!std::regex_match(header, kPublic)) return "not directly in a module folder";
  if (!fs::exists(root / header)) return "no such engine header";
  return "";
}

}  // namespace

std::vector<std::string> NonPublicEngineIncludes(const fs::path& root,
                                                 const std::vector<std::string>& folders) {
  // Only quoted includes match, so angle-bracket ones are ignored. Group 1 is the path between the
  // quotes.
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<std::string> found;
  for (const std::string& folder : folders) {
    // The recursive iterator throws on a folder that does not exist.
    if (!fs::is_directory(root / folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting keeps the report stable.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::ifstream in(file);
      std::string text;
      for (int number = 1; std::getline(in, text); ++number) {
        std::smatch m;
        if (!std::regex_search(text, m, kInclude)) continue;
        const std::string header = m[1];
        // Any path that reaches into platform/ counts, also a relative one.
        const size_t at = header.find("platform/");
        if (at == std::string::npos && header.find("internal/") == std::string::npos) continue;
        const std::string reason =
            Refusal(root, at == std::string::npos ? header : header.substr(at));
        // For "../platform/physics/physics_world.h", at is 3 and the part judged is a public
        // header, so the reason is empty, but the nonzero offset still gets it reported as a
        // relative path.
        if (reason.empty() && at == 0) continue;
        found.push_back(fs::relative(file, root).generic_string() + ":" + std::to_string(number) +
                        ": #include \"" + header +
                        "\": " + (reason.empty() ? "a relative path into the engine" : reason));
      }
    }
  }
  return found;
}

}  // namespace boundaries
