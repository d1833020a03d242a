#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The game's tileable textures: pictures that repeat without a seam, generated from a
// fixed seed, and the PNG files they are written to.
namespace texgen {

// A colour with its channels in 0..1, already in the picture's encoding (sRGB for colour
// maps, linear for normal maps).
struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb c, float factor);

// A square picture whose reads wrap around its edges, as the texture does when tiled.
template <class T>
class Grid {
 public:
  explicit Grid(int size, T fill = T{}) : size_(size), cells_(size * size, fill) {}
  int Size() const { return size_; }
  T& At(int x, int y) { return cells_[Index(x, y)]; }
  const T& At(int x, int y) const { return cells_[Index(x, y)]; }

 private:
  int Index(int x, int y) const {
    const int wx = ((x % size_) + size_) % size_;
    const int wy = ((y % size_) + size_) % size_;
    return wy * size_ + wx;
  }
  int size_;
  std::vector<T> cells_;
};

using ColourMap = Grid<Rgb>;
using HeightMap = Grid<float>;

// What a recipe makes: the colour, and the relief its normal map is made from (flat for
// the recipes without one).
struct Surface {
  ColourMap colour;
  HeightMap height;
};

// The pixels a recipe fills: a tile of `size` pixels a side, starting `shift` pixels into
// the pattern along both axes (0 for the files; the tests shift to prove the tiling).
struct Frame {
  int size = 256;
  int shift = 0;
  // The centre of pixel x (or y) in tile units.
  float U(int x) const { return (static_cast<float>(x + shift) + 0.5f) / static_cast<float>(size); }
  float V(int y) const { return U(y); }
  float Shift() const { return static_cast<float>(shift); }
};

struct TextureRecipe {
  std::string name;      // file stem: content/textures/<name>.png (and <name>_normal.png)
  std::string surface;   // what it covers, for the README and the renderer's materials
  float metresPerTile;   // world size of one repeat, along each side
  int size;              // pixels along each side
  float reliefStrength;  // slope scale of the normal map (0: no normal map)
  float bakedShading;    // how much light from the top left the relief casts on the colour
  std::function<Surface(const Frame&)> make;
};

// Every texture the game ships, in the order of the contact sheet.
const std::vector<TextureRecipe>& Catalogue();

// Draws a recipe: its colour (with the shading its relief casts) and its relief.
Surface Render(const TextureRecipe& recipe, const Frame& frame);

// The tangent-space normal map of a wrapping height field: red is +X (right in the
// picture), green is +Y (towards the top row), blue is out of the surface; 128 is zero.
ColourMap NormalMap(const HeightMap& height, float strength);

// 8-bit RGB rows, top row first; values are clamped and rounded.
std::vector<uint8_t> ToBytes(const ColourMap& picture);

// The PNG file of 8-bit RGB rows (the same bytes for the same picture on every run).
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height);

// One generated file: its name under content/textures/ and its bytes.
struct OutputFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Every file of the catalogue (colour maps, normal maps, the index), generated afresh.
std::vector<OutputFile> GenerateAll();

}  // namespace texgen
