#include "platform/render/material.h"

#include <array>

namespace render {
namespace {

// In the order of the enumeration.
constexpr std::array<MaterialInfo, kMaterialCount> kMaterials{{
    {"Plain", "", 1, 0.2f},
    {"Grass", "grass", 2, 0},
    {"Ground", "ground", 2, 0.05f},
    {"Concrete", "concrete", 2, 0.1f},
    {"Wall", "wall", 2, 0.05f},
    {"Brick", "brick", 1.5f, 0.05f},
    {"Hedge", "hedge", 1, 0},
    {"Wood", "wood", 1, 0.15f},
    {"Metal", "metal", 1, 0.7f},
    {"Cloth", "cloth", 0.5f, 0},
    {"Tile", "tile", 1, 0.3f},
    {"Roof", "roof", 1.5f, 0.1f},
}};

}  // namespace

const MaterialInfo& InfoOf(Material material) {
  const auto i = static_cast<size_t>(material);
  return kMaterials[i < kMaterials.size() ? i : 0];
}

}  // namespace render
