#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "tools/textures/noise.h"
#include "tools/textures/textures.h"

namespace texgen {
namespace {

// Every noise repeats after one tile in both directions, at any point of the tile.
TEST(TextureNoise, RepeatsAtTheTileEdge) {
  struct Case {
    const char* name;
    float (*at)(float u, float v);
  };
  const Case cases[] = {
      {"value", [](float u, float v) { return ValueNoise(u, v, 5, 3, 11); }},
      {"gradient", [](float u, float v) { return GradientNoise(u, v, 3, 7, 12); }},
      {"fbm",
       [](float u, float v) {
         return Fbm(u, v, {2, 3, 5, 0.5f}, 13);
       }},
      {"cellular", [](float u, float v) { return Cellular(u, v, 6, 14).nearest; }},
      {"cellular second", [](float u, float v) { return Cellular(u, v, 6, 14).second; }},
  };
  for (const Case& c : cases) {
    for (float u : {0.0f, 0.013f, 0.37f, 0.5f, 0.91f}) {
      for (float v : {0.0f, 0.29f, 0.77f}) {
        const float here = c.at(u, v);
        EXPECT_NEAR(here, c.at(u + 1.0f, v), 1e-4f) << c.name << " at " << u << "," << v;
        EXPECT_NEAR(here, c.at(u, v + 1.0f), 1e-4f) << c.name << " at " << u << "," << v;
        EXPECT_NEAR(here, c.at(u - 1.0f, v - 1.0f), 1e-4f) << c.name << " at " << u << "," << v;
      }
    }
  }
}

// The noises stay within [0, 1] and use most of it (a texture mixes colours by them).
TEST(TextureNoise, SpansTheUnitRange) {
  float low = 1.0f, high = 0.0f;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      const float u = static_cast<float>(x) / 64.0f, v = static_cast<float>(y) / 64.0f;
      for (float n : {ValueNoise(u, v, 8, 8, 1), GradientNoise(u, v, 8, 8, 2)}) {
        ASSERT_GE(n, 0.0f);
        ASSERT_LE(n, 1.0f);
        low = std::min(low, n);
        high = std::max(high, n);
      }
    }
  }
  EXPECT_LT(low, 0.2f);
  EXPECT_GT(high, 0.8f);
}

// Tiled side by side, a texture shows no seam: drawn half a tile further on, it is the
// same picture rolled by half, which it can only be if the pattern wraps at the edges.
TEST(TextureCatalogue, EveryPictureTilesWithoutASeam) {
  for (const TextureRecipe& recipe : Catalogue()) {
    const int n = recipe.size, half = n / 2;
    const Surface plain = Render(recipe, Frame{n, 0});
    const Surface shifted = Render(recipe, Frame{n, half});
    std::vector<std::pair<std::string, std::pair<ColourMap, ColourMap>>> pictures = {
        {"colour", {plain.colour, shifted.colour}}};
    if (recipe.reliefStrength > 0.0f)
      pictures.push_back({"normal",
                          {NormalMap(plain.height, recipe.reliefStrength),
                           NormalMap(shifted.height, recipe.reliefStrength)}});
    for (const auto& [kind, maps] : pictures) {
      const std::vector<uint8_t> a = ToBytes(maps.first), b = ToBytes(maps.second);
      int worst = 0;
      long total = 0;
      for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
          const int rolled = ((y + half) % n * n + (x + half) % n) * 3;
          for (int c = 0; c < 3; ++c) {
            const int step = std::abs(a[rolled + c] - b[(y * n + x) * 3 + c]);
            worst = std::max(worst, step);
            total += step;
          }
        }
      }
      // Rounding of the last bit may move a channel by one.
      EXPECT_LE(worst, 2) << recipe.name << " " << kind;
      EXPECT_LT(static_cast<double>(total) / (n * n * 3), 0.01) << recipe.name << " " << kind;
    }
  }
}

// Normal maps: flat is straight out, and a slope tilts the normal away from the rise,
// with green pointing to the top row.
TEST(TextureNormals, TiltAwayFromTheRise) {
  constexpr int kSize = 8;
  struct Case {
    const char* name;
    float (*height)(int x, int y);
    int red, green;  // expected sign against 128: -1 below, 0 equal, +1 above
  };
  const Case cases[] = {
      {"flat", [](int, int) { return 0.5f; }, 0, 0},
      {"rising to the right", [](int x, int) { return 0.1f * static_cast<float>(x); }, -1, 0},
      {"rising to the left", [](int x, int) { return -0.1f * static_cast<float>(x); }, +1, 0},
      {"rising to the top", [](int, int y) { return -0.1f * static_cast<float>(y); }, 0, -1},
      {"rising to the bottom", [](int, int y) { return 0.1f * static_cast<float>(y); }, 0, +1},
  };
  auto sign = [](int value) { return value < 128 ? -1 : (value > 128 ? 1 : 0); };
  for (const Case& c : cases) {
    HeightMap height(kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) height.At(x, y) = c.height(x, y);
    const std::vector<uint8_t> rgb = ToBytes(NormalMap(height, 2.0f));
    const int centre = (kSize / 2 * kSize + kSize / 2) * 3;  // away from the wrapped edge
    EXPECT_EQ(sign(rgb[centre]), c.red) << c.name;
    EXPECT_EQ(sign(rgb[centre + 1]), c.green) << c.name;
    EXPECT_GT(rgb[centre + 2], 200) << c.name;
    if (c.red == 0 && c.green == 0) {
      EXPECT_EQ(rgb[centre + 2], 255) << c.name;
    }
  }
}

// The relief wraps too: a bump on the left edge tilts the normals on the right edge.
TEST(TextureNormals, SlopeAcrossTheEdgeSeesTheOtherSide) {
  HeightMap height(8, 0.0f);
  for (int y = 0; y < 8; ++y) height.At(0, y) = 1.0f;
  const std::vector<uint8_t> rgb = ToBytes(NormalMap(height, 2.0f));
  const int lastColumn = (3 * 8 + 7) * 3;
  EXPECT_LT(rgb[lastColumn], 128);  // the rise is to its right, across the edge
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The README's table gives every texture's world size, which the renderer tiles by, and
// which have a normal map: it must agree with the catalogue.
TEST(TextureCatalogue, ReadmeGivesEveryTexturesWorldSize) {
  const char* content = std::getenv("FPS_CONTENT_DIR");
  ASSERT_NE(content, nullptr);
  const std::string readme = ReadText(std::string(content) + "/../tools/textures/README.md");
  ASSERT_FALSE(readme.empty());
  for (const TextureRecipe& recipe : Catalogue()) {
    std::ostringstream metres;
    metres << recipe.metresPerTile;
    const size_t at = readme.find("| `" + recipe.name + "` |");
    ASSERT_NE(at, std::string::npos) << recipe.name << " has no row in the README";
    const std::string line = readme.substr(at, readme.find('\n', at) - at);
    EXPECT_NE(line.find("| " + metres.str() + " |"), std::string::npos)
        << recipe.name << ": the README's row does not give " << metres.str() << " m: " << line;
    EXPECT_NE(line.find("| " + std::to_string(recipe.size) + " |"), std::string::npos)
        << recipe.name << ": the README's row does not give " << recipe.size << " pixels";
    EXPECT_EQ(line.find("normal") != std::string::npos, recipe.reliefStrength > 0.0f)
        << recipe.name << ": the README's row and the catalogue differ on the normal map";
  }
}

// textures.json, which the renderer reads, names exactly the files the generator writes,
// with each texture's world size.
TEST(TextureCatalogue, IndexNamesEveryFileWritten) {
  const std::vector<OutputFile> files = GenerateAll();
  std::set<std::string> written, named = {"textures.json"};
  nlohmann::json index;
  for (const OutputFile& file : files) {
    written.insert(file.name);
    if (file.name == "textures.json") index = nlohmann::json::parse(file.bytes);
  }
  ASSERT_TRUE(index.contains("textures"));
  ASSERT_EQ(index["textures"].size(), Catalogue().size());
  for (size_t i = 0; i < Catalogue().size(); ++i) {
    const TextureRecipe& recipe = Catalogue()[i];
    const nlohmann::json& entry = index["textures"][i];
    EXPECT_EQ(entry.at("name"), recipe.name);
    EXPECT_FLOAT_EQ(entry.at("metresPerTile").get<float>(), recipe.metresPerTile) << recipe.name;
    named.insert(entry.at("colour").get<std::string>());
    EXPECT_EQ(entry.contains("normal"), recipe.reliefStrength > 0.0f) << recipe.name;
    if (entry.contains("normal")) named.insert(entry.at("normal").get<std::string>());
  }
  EXPECT_EQ(named, written);
}

}  // namespace
}  // namespace texgen
