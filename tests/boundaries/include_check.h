#pragma once
// The include rule of the game and publisher folders: they include only public engine
// headers, the ones directly in a module folder (platform/<module>/<name>.h). Headers in a
// module's internal/ folder (third-party types, implementation parts) are for that
// module alone; its target adds the folder privately.

#include <filesystem>
#include <string>
#include <vector>

namespace boundaries {

// The folders the rule covers (those that exist under the root are scanned).
inline const std::vector<std::string> kGameFolders = {
    "game", "enemies", "character", "weapons", "controls", "publisher", "demo"};

// "FILE:LINE: #include "X": reason" for every include of an engine header that is not
// public, in the .h and .cpp files under `root`/`folders`.
std::vector<std::string> NonPublicEngineIncludes(const std::filesystem::path& root,
                                                 const std::vector<std::string>& folders);

}  // namespace boundaries
