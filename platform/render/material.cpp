/*
 * Holds the fixed table of surface properties and looks rows up by the enumeration's number.
 */
#include "platform/render/material.h"

#include <array>

namespace render {
namespace {

// In the order of the enumeration.
constexpr std::array<MaterialInfo, kMaterialCount> kMaterials{{
    {"Plain", "", 1, 0.2f},
    {"Grass", "grass", 2, 0},
    {"Gravel", "gravel", 2, 0.05f},
    {"Paving", "paving", 2, 0.1f},
    {"Brick", "bricks", 1, 0.05f},
    {"Plaster", "plaster", 2, 0.05f},
    {"Hedge", "leaves", 1, 0},
    {"Wood", "planks", 1, 0.15f},
    {"Metal", "metal_brushed", 1, 0.7f},
    {"PaintedMetal", "metal_painted", 2, 0.4f},
    {"Cloth", "cloth", 0.5f, 0},
    {"Concrete", "concrete", 2, 0.05f},
}};

}  // namespace

const MaterialInfo& InfoOf(Material material) {
  const auto i = static_cast<size_t>(material);
  // A negative value turns into a huge size_t, so this one comparison catches it as well as 12 and
  // above; both get Plain's row.
  return kMaterials[i < kMaterials.size() ? i : 0];
}

}  // namespace render
