#pragma once

#include <string>

// The picture of every texture side by side, with its name and world size, for docs/.
namespace texgen {

// Writes the sheet to `file`, labelled in the TrueType font `font`. Returns an error line,
// empty on success.
std::string WriteContactSheet(const std::string& file, const std::string& font);

}  // namespace texgen
