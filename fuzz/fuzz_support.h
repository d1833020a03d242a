#pragma once
// What the fuzz targets share: a scratch folder on a memory file system, a copy of the
// shipped content in it, and headless sessions of the whole game over that content.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "app/session.h"

namespace fuzzing {

// A folder of the process's own, removed at exit; the game's log goes to /dev/null.
const std::filesystem::path& Scratch();
// Scratch()/content: the shipped content with "Fuzz" added to the build list and an empty
// scenes/Fuzz.json.
const std::filesystem::path& Content();
void WriteFile(const std::filesystem::path& file, std::string_view bytes);
// A headless session of the game over `content` at `scene`, no host, store in Scratch().
std::unique_ptr<app::Session> StartSession(const std::filesystem::path& content,
                                           const std::string& scene);
// One session over Content() for the whole run, started at `scene` by the first caller.
// A session costs far more than one input (the physics world, the audio device): inputs
// share it, as scene loads and script lines share the one session of a real run.
app::Session& SharedSession(const std::string& scene);

}  // namespace fuzzing
