#pragma once
// The surface a MeshRenderer is drawn with. `Plain` is its colour alone; every other
// material is a tileable texture (content/textures/<file>.png, with an optional
// <file>_normal.png) repeated every `metresPerTile` of the surface in world units, so a
// long wall repeats its texture instead of stretching it. The renderer's `color` tints it.
//
// Content names the material by its member name ("Wood"); any other name fails the load.

#include <string_view>

namespace render {

enum class Material {
  Plain = 0,
  Grass = 1,
  Gravel = 2,
  Paving = 3,
  Brick = 4,
  Plaster = 5,
  Hedge = 6,
  Wood = 7,
  Metal = 8,
  PaintedMetal = 9,
  Cloth = 10,
  Concrete = 11,
};
inline constexpr int kMaterialCount = 12;

struct MaterialInfo {
  std::string_view name;  // as content writes it
  std::string_view file;  // texture file stem under content/textures; empty for Plain
  float metresPerTile;    // world size of one repeat of the texture
  float shininess;        // 0: matte; up to 1 for polished metal
};

const MaterialInfo& InfoOf(Material material);

}  // namespace render
