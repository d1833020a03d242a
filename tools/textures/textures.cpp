/*
 * Paints the tileable textures from seeded noise and packs them as PNG files with a JSON index.
 * GenerateAll walks the Catalogue; for each recipe Render calls its painter, which returns a
 * colour map and a height map of the same size, and may then shade the colours by the heights. The
 * heights leave only as a normal map, for recipes with relief. Seeds are constants and no state is
 * carried between pictures, so a run repeats the last one, and a changed seed or factor changes
 * the output that the committed files are compared with.
 */
#include "tools/textures/textures.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/textures/noise.h"

namespace texgen {
namespace {

// Painters let colours run past 1 on the way; ToBytes applies this at the end. Here it also keeps
// arguments of square roots from going negative.
float Clamp01(float x) {
  return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

float SmoothStep(float edge0, float edge1, float x) {
  const float t = Clamp01((x - edge0) / (edge1 - edge0));
  return t * t * (3.0f - 2.0f * t);
}

// Going through floor keeps the result positive for negative input: -0.25 gives 0.75. Planks
// depends on this when it subtracts a joint's height from v.
float Fract(float x) {
  return x - std::floor(x);
}

// Red is the top byte: 0xFF8000 gives 1, about 0.502 and 0.
Rgb Hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xFF) / 255.0f, static_cast<float>(rgb & 0xFF) / 255.0f};
}

// A cell of a running bond (bricks, slabs): rows of equal cells, every other row moved
// along by `rowOffset` of a cell. Counts are whole numbers and the rows even, so the bond
// repeats at the tile's edge.
struct BondCell {
  int row = 0;
  int column = 0;        // wrapped into 0..columns-1
  float localX = 0;      // 0..1 across the cell
  float localY = 0;      // 0..1 down the cell
  float edgePixels = 0;  // distance to the nearest joint line, in pixels
};

// Finds the cell under a point. With 4 columns, 4 rows, an offset of 0.5 and 256 pixels, the point
// (0.9, 0.3) has y = 1.2, so row 1; its x is 3.6 + 0.5 = 4.1, which wraps to column 0 with localX
// 0.1. The nearest joint is 0.1 * 64 = 6.4 pixels away.
BondCell Bond(float u, float v, int columns, int rows, float rowOffset, int size) {
  const float y = v * static_cast<float>(rows);
  const int row = Wrap(static_cast<int>(std::floor(y)), rows);
  const float x = u * static_cast<float>(columns) + (row % 2 == 1 ? rowOffset : 0.0f);
  const int column = static_cast<int>(std::floor(x));
  BondCell cell;
  cell.row = row;
  // A cell cut by the tile's edge gets the same column on both sides, so the hashes taken from it
  // give both halves one colour.
  cell.column = Wrap(column, columns);
  cell.localX = x - std::floor(x);
  cell.localY = y - std::floor(y);
  // Distances are compared in pixels because cells need not be square: 4 by 12 bricks in 256
  // pixels are 64 wide and about 21 high, yet their joints must be equally thick both ways.
  const float cellW = static_cast<float>(size) / static_cast<float>(columns);
  const float cellH = static_cast<float>(size) / static_cast<float>(rows);
  cell.edgePixels = std::min(std::min(cell.localX, 1.0f - cell.localX) * cellW,
                             std::min(cell.localY, 1.0f - cell.localY) * cellH);
  return cell;
}

// A soft round dab of colour at a point, wrapped around the tile.
void Dab(ColourMap& map, float cx, float cy, float radius, Rgb colour, float alpha) {
  // The box may reach past the picture, where At has to wrap the position for the dab to continue
  // on the other side. The extra pixel leaves room for the soft rim.
  const int x0 = static_cast<int>(std::floor(cx - radius - 1.0f));
  const int x1 = static_cast<int>(std::ceil(cx + radius + 1.0f));
  const int y0 = static_cast<int>(std::floor(cy - radius - 1.0f));
  const int y1 = static_cast<int>(std::ceil(cy + radius + 1.0f));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - cx;
      const float dy = static_cast<float>(y) + 0.5f - cy;
      // The rim fades over one pixel: for a radius of 3 the coverage is 1 at distance 2.5, 0.5 at
      // 3 and 0 at 3.5.
      const float coverage = Clamp01(radius - std::sqrt(dx * dx + dy * dy) + 0.5f);
      if (coverage <= 0.0f) continue;
      Rgb& pixel = map.At(x, y);
      pixel = Mix(pixel, colour, coverage * alpha);
    }
  }
}

// A random unit vector, from two hashes (no trigonometry: see noise.h).
void Direction(uint32_t seed, int i, float& dx, float& dy) {
  // Draws points in the square from -1 to 1 until one falls inside the unit circle, which makes
  // all directions equally likely; corners of the square would favour the diagonals. Points nearer
  // than 0.1 are refused so the division stays well conditioned. Each attempt reads two new
  // hashes, so the same seed and index end at the same vector.
  for (int attempt = 0;; ++attempt) {
    dx = Hash01(seed, i, attempt * 2) * 2.0f - 1.0f;
    dy = Hash01(seed, i, attempt * 2 + 1) * 2.0f - 1.0f;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.1f && length <= 1.0f) {
      dx /= length;
      dy /= length;
      return;
    }
  }
}

// The height starts flat. Grass, Plaster and Cloth leave it so, and their catalogue entries ask
// for neither relief nor shading.
Surface Blank(int size, Rgb fill) {
  return {ColourMap(size, fill), HeightMap(size, 0.0f)};
}

// --- Ground -----------------------------------------------------------------------------

Surface Grass(const Frame& frame) {
  // Works in two passes, soil for each pixel and then blades over it. Each noise or set of hashes
  // takes its own offset from kSeed, since a shared seed would make unrelated features line up.
  const int size = frame.size;
  constexpr uint32_t kSeed = 101;
  Surface s = Blank(size, {});
  const Rgb soilDark = Hex(0x2E3A17), soilLight = Hex(0x4A5A22), dry = Hex(0x7A7A35);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const float mottle = Fbm(u, v, {4, 4, 5, 0.55f}, kSeed);
      const float patches = SmoothStep(0.55f, 0.75f, Fbm(u, v, {3, 3, 3, 0.5f}, kSeed + 1));
      s.colour.At(x, y) = Mix(Mix(soilDark, soilLight, mottle), dry, patches * 0.5f);
    }
  }
  // Blades seen from above: short strokes in every direction, darker at the root, the
  // later ones (nearer the eye) lighter, so the lawn has depth.
  const Rgb bladeDark = Hex(0x3F6A1E), bladeLight = Hex(0x79A03A), bladeDry = Hex(0x9A9A4A);
  // One blade for every 18 pixels: 14563 at size 512. The count follows the area while `scale`
  // follows the side, so the lawn is equally dense at any size.
  const int blades = size * size / 18;
  const float scale = static_cast<float>(size) / 256.0f;
  for (int i = 0; i < blades; ++i) {
    // Strokes are placed in pixels and not through U and V, so the frame's shift has to be taken
    // off here; otherwise a shifted picture would not be the plain one rolled along.
    const float x0 = Hash01(kSeed + 2, i, 0) * static_cast<float>(size) - frame.Shift();
    const float y0 = Hash01(kSeed + 2, i, 1) * static_cast<float>(size) - frame.Shift();
    float dx = 0, dy = 0;
    Direction(kSeed + 3, i, dx, dy);
    const float length = (4.0f + 8.0f * Hash01(kSeed + 2, i, 2)) * scale;
    // Runs from 0 to just under 1 in drawing order, which brightens the tint from 0.75 to 1.1
    // times.
    const float depth = static_cast<float>(i) / static_cast<float>(blades);
    Rgb tint = Mix(bladeDark, bladeLight, Hash01(kSeed + 2, i, 3));
    if (Hash01(kSeed + 2, i, 4) < 0.08f) tint = bladeDry;
    tint = Scale(tint, 0.75f + 0.35f * depth);
    const float width = (0.7f + 0.4f * Hash01(kSeed + 2, i, 5)) * scale;
    // Steps of half a pixel leave no gaps: a blade 8 pixels long takes t in steps of 0.0625. The
    // dabs shrink to 0.4 of the width at the tip.
    for (float t = 0.0f; t <= 1.0f; t += 0.5f / length) {
      const Rgb c = Scale(tint, 0.7f + 0.5f * t);
      Dab(s.colour, x0 + dx * length * t, y0 + dy * length * t, width * (1.0f - 0.6f * t), c, 0.9f);
    }
  }
  return s;
}

// Starts each pixel as earth and lets the two stone layers cover it where they stand higher.
// Colour and height are blended by the same cover, so relief and picture agree.
Surface Gravel(const Frame& frame) {
  const int size = frame.size;
  constexpr uint32_t kSeed = 202;
  Surface s = Blank(size, {});
  const Rgb earthDark = Hex(0x3E3024), earthLight = Hex(0x66533E);
  const Rgb stones[] = {Hex(0x8E877B), Hex(0x716859), Hex(0xA69884), Hex(0x7D7468), Hex(0x95806A)};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const float earth = Fbm(u, v, {6, 6, 5, 0.55f}, kSeed);
      Rgb colour = Mix(earthDark, earthLight, earth);
      float height = 0.1f * earth;
      // Two layers of packed stones (cells of cellular noise, their outlines bent by a
      // little noise so no stone is a polygon): pebbles, then grit showing between them.
      struct Layer {
        int period;
        float warp, gap, missing, lift;
        uint32_t seed;
      };
      for (const Layer& layer : {Layer{14, 0.012f, 0.16f, 0.12f, 1.0f, kSeed + 1},
                                 Layer{44, 0.004f, 0.3f, 0.3f, 0.35f, kSeed + 2}}) {
        // The bend is itself tiling noise, so the outlines still meet at the edges. For pebbles it
        // moves the point by at most 0.5 * 0.012 * 8 = 0.048 of a tile.
        const float wu = u + (Fbm(u, v, {12, 12, 2, 0.5f}, layer.seed + 3) - 0.5f) * layer.warp * 8;
        const float wv = v + (Fbm(u, v, {12, 12, 2, 0.5f}, layer.seed + 4) - 0.5f) * layer.warp * 8;
        const Cell cell = Cellular(wu, wv, layer.period, layer.seed);
        // Decided by cell and not by pixel, so a whole stone is left out and what lies below
        // shows: about 12% of the pebbles and 30% of the grit.
        if (Hash01(layer.seed + 5, cell.cellX, cell.cellY) < layer.missing) continue;
        const float inside = cell.second - cell.nearest;  // 0 on the outline between two stones
        // Each stone has its own gap, 0.7 to 1.3 times the layer's, so neighbours differ in size.
        const float gap =
            layer.gap * (0.7f + 0.6f * Hash01(layer.seed + 6, cell.cellX, cell.cellY));
        if (inside <= gap) continue;
        // The root gives a steep side and a flat top: 0.1 past the gap is already 0.5, and the top
        // is reached at 0.4.
        const float rounded = std::sqrt(Clamp01((inside - gap) * 2.5f));
        const float pick = Hash01(layer.seed + 7, cell.cellX, cell.cellY);
        // Hash01 stays below 1, so the product truncates to 0 to 4, one for each stone colour.
        Rgb stone = stones[static_cast<int>(pick * 5.0f) % 5];
        stone = Scale(stone, 0.8f + 0.35f * Hash01(layer.seed + 8, cell.cellX, cell.cellY));
        const float grain = ValueNoise(u, v, size / 2, size / 2, layer.seed + 9);
        stone = Scale(stone, (0.7f + 0.3f * rounded) * (0.9f + 0.2f * grain));
        const float lifted = layer.lift * (0.3f + 0.7f * rounded);
        // The higher surface wins. Grit reaches 0.35 at most and a pebble begins at 0.3, so grit
        // can only cover the outermost rim of a pebble.
        if (lifted > height) {
          const float cover = SmoothStep(0.0f, 0.02f, inside - gap);
          colour = Mix(colour, stone, cover);
          height = height + (lifted - height) * cover;
        }
      }
      s.colour.At(x, y) = colour;
      s.height.At(x, y) = height;
    }
  }
  return s;
}

// Bond gives the slab and the distance to its joint; hashes of the cell give each slab one tint,
// and noise over the whole tile adds stains across slabs.
Surface Paving(const Frame& frame) {
  const int size = frame.size;
  constexpr uint32_t kSeed = 303;
  Surface s = Blank(size, {});
  const Rgb slabBase = Hex(0x9C978C), joint = Hex(0x3E3A33);
  // Given for 256 pixels and scaled with the size: a joint is about 3.2 pixels wide there.
  const float jointHalf = 1.6f * static_cast<float>(size) / 256.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const BondCell cell = Bond(u, v, 4, 4, 0.5f, size);
      const float tint = Hash01(kSeed, cell.column, cell.row);
      Rgb slab = Scale(slabBase, 0.86f + 0.2f * tint);
      slab = Mix(slab, Hex(0xA89C84), Hash01(kSeed + 1, cell.column, cell.row) * 0.5f);
      const float stain = Fbm(u, v, {4, 4, 4, 0.5f}, kSeed + 2);
      const float speckle = ValueNoise(u, v, 128, 128, kSeed + 3);
      slab = Scale(slab, (0.85f + 0.25f * stain) * (0.93f + 0.12f * speckle));
      // Chipped edges: the joint line wanders by a pixel or two.
      const float wander = (Fbm(u, v, {32, 32, 2, 0.5f}, kSeed + 4) - 0.5f) * 3.0f;
      // The wander is at most 1.5 pixels either way. It is added to the distance before both
      // ramps, so colour and height follow the same chipped line.
      const float edge = cell.edgePixels + wander;
      // `inside` is 0 in the joint and 1 on the slab, over little more than a pixel to keep the
      // line smooth. `bevel` rises more slowly and rounds the rim.
      const float inside = SmoothStep(jointHalf - 0.5f, jointHalf + 0.8f, edge);
      const float bevel = SmoothStep(jointHalf, jointHalf + 3.0f, edge);
      const Rgb dirt = Scale(joint, 0.8f + 0.4f * speckle);
      s.colour.At(x, y) = Mix(dirt, Scale(slab, 0.8f + 0.2f * bevel), inside);
      s.height.At(x, y) = 0.2f * inside + 0.8f * bevel + 0.05f * speckle * inside;
    }
  }
  return s;
}

// --- Walls ------------------------------------------------------------------------------

Surface Bricks(const Frame& frame) {
  // Same method as Paving, with 4 by 12 cells. The twelve rows are even in number, as the
  // half-cell offset needs to join at the top and bottom.
  const int size = frame.size;
  constexpr uint32_t kSeed = 404;
  Surface s = Blank(size, {});
  const Rgb brickMid = Hex(0x9A4A34), brickDark = Hex(0x6E3126), brickLight = Hex(0xB4644A);
  const Rgb burnt = Hex(0x4A2A22), mortar = Hex(0xB3ACA0);
  const float mortarHalf = 1.3f * static_cast<float>(size) / 256.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const BondCell cell = Bond(u, v, 4, 12, 0.5f, size);
      const float pick = Hash01(kSeed, cell.column, cell.row);
      // Runs through three colours: a pick of 0.25 is halfway from dark to middle, 0.75 halfway
      // from middle to light.
      Rgb brick = pick < 0.5f ? Mix(brickDark, brickMid, pick * 2.0f)
                              : Mix(brickMid, brickLight, (pick - 0.5f) * 2.0f);
      // About 7 bricks in 100 are pulled towards the burnt colour.
      if (Hash01(kSeed + 1, cell.column, cell.row) < 0.07f) brick = Mix(brick, burnt, 0.6f);
      const float clay = Fbm(u, v, {16, 16, 4, 0.55f}, kSeed + 2);
      const float grit = ValueNoise(u, v, 256, 256, kSeed + 3);
      // Each brick has a lighter or darker face towards one end (how it was fired).
      const float firing = (cell.localX - 0.5f) * (Hash01(kSeed + 4, cell.column, cell.row) - 0.5f);
      // `firing` lies within 0.25 of zero, so it changes the brightness by less than 9% either
      // way.
      brick =
          Scale(brick, (0.82f + 0.3f * clay) * (0.92f + 0.14f * grit) * (1.0f + 0.35f * firing));
      const float wander = (Fbm(u, v, {48, 48, 2, 0.5f}, kSeed + 5) - 0.5f) * 2.2f;
      const float edge = cell.edgePixels + wander;
      const float inside = SmoothStep(mortarHalf - 0.4f, mortarHalf + 0.6f, edge);
      const float bevel = SmoothStep(mortarHalf, mortarHalf + 2.5f, edge);
      const Rgb mortarColour = Scale(mortar, 0.78f + 0.3f * grit * clay + 0.1f * clay);
      s.colour.At(x, y) =
          Mix(Scale(mortarColour, 0.85f), Scale(brick, 0.82f + 0.18f * bevel), inside);
      // Mortar stays at or below 0.15, while a brick starts at 0.35 on its rim and reaches 1 on
      // its face, so the joints stay sunk whatever the noise gives.
      s.height.At(x, y) =
          0.15f * grit * (1.0f - inside) + inside * (0.35f + 0.65f * bevel) + 0.08f * clay * inside;
    }
  }
  return s;
}

// Layers broad, middle and pixel-fine noise as factors close to 1, then stains and pits. It writes
// colour only, so the pits are painted dots and have no relief.
Surface Plaster(const Frame& frame) {
  const int size = frame.size;
  constexpr uint32_t kSeed = 505;
  Surface s = Blank(size, {});
  const Rgb base = Hex(0xC9C1B2), stainColour = Hex(0x9C9486);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const float broad = Fbm(u, v, {3, 3, 4, 0.5f}, kSeed);
      const float trowel = Fbm(u, v, {8, 8, 3, 0.6f}, kSeed + 1);
      const float grain = ValueNoise(u, v, 256, 256, kSeed + 2);
      const float stain = SmoothStep(0.58f, 0.8f, Fbm(u, v, {4, 4, 5, 0.6f}, kSeed + 3));
      Rgb c =
          Scale(base, (0.9f + 0.15f * broad) * (0.95f + 0.08f * trowel) * (0.95f + 0.07f * grain));
      c = Mix(c, stainColour, stain * 0.45f);
      // About 30% of the 48 by 48 cells carry a pit, darkest within 0.04 of a cell from its point
      // and gone at 0.12.
      const Cell pit = Cellular(u, v, 48, kSeed + 4);
      if (Hash01(kSeed + 5, pit.cellX, pit.cellY) < 0.3f)
        c = Scale(c, 0.85f + 0.15f * SmoothStep(0.04f, 0.12f, pit.nearest));
      s.colour.At(x, y) = c;
    }
  }
  return s;
}

// Builds the wall from broad tone to fine detail. The height starts near 0.6 so that bubbles,
// joints and tie holes have room to cut into it.
Surface Concrete(const Frame& frame) {
  const int size = frame.size;
  constexpr uint32_t kSeed = 555;
  Surface s = Blank(size, {});
  const Rgb base = Hex(0x9A9A96), streakColour = Hex(0x6E6E6A);
  const float scale = static_cast<float>(size) / 256.0f;
  const float panel = static_cast<float>(size) / 2.0f;  // cast in 1 m panels, 2 x 2 a tile
  const float tieInset = panel / 6.0f, tieRadius = 2.2f * scale;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const float broad = Fbm(u, v, {3, 3, 4, 0.55f}, kSeed);
      const float grain = ValueNoise(u, v, size, size, kSeed + 1);
      // Rain streaks: noise stretched down the wall.
      const float streaks = SmoothStep(0.55f, 0.8f, Fbm(u, v, {24, 2, 3, 0.5f}, kSeed + 2));
      Rgb c = Scale(base, (0.86f + 0.22f * broad) * (0.94f + 0.1f * grain));
      c = Mix(c, streakColour, streaks * 0.35f);
      float height = 0.6f + 0.04f * grain;
      // Air bubbles left by the pour.
      const Cell bubble = Cellular(u, v, 40, kSeed + 3);
      // The cell's hash decides, so a bubble is kept or dropped whole; about a quarter are kept.
      if (Hash01(kSeed + 4, bubble.cellX, bubble.cellY) < 0.25f) {
        const float pit = SmoothStep(0.09f, 0.03f, bubble.nearest);
        c = Scale(c, 1.0f - 0.35f * pit);
        height -= 0.3f * pit;
      }
      // Joints between the panels, and the form ties' holes in from the corners.
      const float px = Fract(u * 2.0f) * panel, py = Fract(v * 2.0f) * panel;
      // Distance in pixels to the nearest side of the panel.
      const float edge = std::min(std::min(px, panel - px), std::min(py, panel - py));
      // Here 1 means open panel and 0 the middle of the joint, so the factors below darken to 0.6
      // and halve the height in the joint.
      const float joint = SmoothStep(0.6f * scale, 1.6f * scale, edge);
      c = Scale(c, 0.6f + 0.4f * joint);
      height *= 0.5f + 0.5f * joint;
      // Taking the smaller of the distances to both sides folds the panel, so one formula gives
      // four holes. At 256 pixels the panel is 128 and the holes lie about 21.3 and 106.7 along
      // each side.
      const float tx = std::fabs(std::min(px, panel - px) - tieInset);
      const float ty = std::fabs(std::min(py, panel - py) - tieInset);
      const float tie = Clamp01(tieRadius + 0.5f - std::sqrt(tx * tx + ty * ty));
      c = Scale(c, 1.0f - 0.45f * tie);
      height -= 0.4f * tie;
      s.colour.At(x, y) = c;
      s.height.At(x, y) = height;
    }
  }
  return s;
}

// --- Hedges -----------------------------------------------------------------------------

Surface Leaves(const Frame& frame) {
  // Paints a dark, mottled ground and then lays leaves over it in index order. That order is the
  // depth: later leaves cover earlier ones, are brighter and stand higher.
  const int size = frame.size;
  constexpr uint32_t kSeed = 606;
  Surface s = Blank(size, Hex(0x0E1A08));
  const float scale = static_cast<float>(size) / 256.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float shade = Fbm(frame.U(x), frame.V(y), {6, 6, 3, 0.5f}, kSeed);
      s.colour.At(x, y) = Scale(s.colour.At(x, y), 0.7f + 0.6f * shade);
    }
  }
  const Rgb leafDark = Hex(0x2A5418), leafLight = Hex(0x58882C), leafYellow = Hex(0x7E9A34);
  // One leaf for every 30 pixels, 2184 at size 256, so few spots of the ground stay open.
  const int leaves = size * size / 30;
  for (int i = 0; i < leaves; ++i) {
    // The shift comes off as for the blades in Grass, as leaves are also placed in pixels.
    const float cx = Hash01(kSeed + 1, i, 0) * static_cast<float>(size) - frame.Shift();
    const float cy = Hash01(kSeed + 1, i, 1) * static_cast<float>(size) - frame.Shift();
    float ax = 0, ay = 0;
    Direction(kSeed + 2, i, ax, ay);
    const float length = (4.0f + 3.0f * Hash01(kSeed + 1, i, 2)) * scale;  // half length
    const float width = length * (0.42f + 0.15f * Hash01(kSeed + 1, i, 3));
    const float depth = static_cast<float>(i) / static_cast<float>(leaves);
    Rgb tint = Mix(leafDark, leafLight, Hash01(kSeed + 1, i, 4));
    if (Hash01(kSeed + 1, i, 5) < 0.06f) tint = leafYellow;
    tint = Scale(tint, 0.55f + 0.6f * depth);
    // No part of a leaf lies further from its centre than its half length; the extra pixel is for
    // the soft edge.
    const int reach = static_cast<int>(std::ceil(length)) + 1;
    const int px = static_cast<int>(std::floor(cx)), py = static_cast<int>(std::floor(cy));
    for (int y = py - reach; y <= py + reach; ++y) {
      for (int x = px - reach; x <= px + reach; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - cx;
        const float dy = static_cast<float>(y) + 0.5f - cy;
        // Turns the pixel into the leaf's own axes: the dot product with its direction gives the
        // place along the midrib, and the perpendicular one below gives the side.
        const float along = (dx * ax + dy * ay) / length;  // -1..1 tip to tip
        const float across = (dy * ax - dx * ay) / width;  // -1..1 edge to edge
        // A pointed leaf: narrower towards both tips.
        const float halfWidth = 1.0f - along * along;
        if (halfWidth <= 0.0f) continue;
        // 0 on the midrib and 1 on the outline, at any place along the leaf.
        const float r = std::fabs(across) / halfWidth;
        // The remaining distance to the outline in pixels plus a half, which softens the edge much
        // as in Dab.
        const float coverage = Clamp01((1.0f - r) * width * halfWidth + 0.5f);
        if (coverage <= 0.0f) continue;
        // Light from the top left, a paler midrib, darker rims.
        const float lit = 0.85f + 0.25f * (-(dx + dy) / (length * 1.4142f));
        const float rib = 1.0f + 0.18f * SmoothStep(0.18f, 0.0f, std::fabs(across));
        const float rim = 0.75f + 0.25f * SmoothStep(1.0f, 0.6f, r);
        // x and y may lie outside the picture here; the leaf is carried to the other side by the
        // wrapping of At.
        Rgb& pixel = s.colour.At(x, y);
        pixel = Mix(pixel, Scale(tint, lit * rib * rim), coverage);
        // Later leaves lie further out; each one bulges along its midrib.
        float& h = s.height.At(x, y);
        // Moves the height towards this leaf's own by the coverage. A fully covered pixel forgets
        // what was below, just as its colour does.
        h += (0.3f + 0.6f * depth + 0.1f * (1.0f - r) - h) * coverage;
      }
    }
  }
  return s;
}

// --- Wood -------------------------------------------------------------------------------

Surface Planks(const Frame& frame) {
  // Each pixel is first assigned to a plank column and one of its two boards; grain, knot and tint
  // then come from that board's seed, and gaps are cut last.
  const int size = frame.size;
  constexpr uint32_t kSeed = 707;
  constexpr int kPlanks = 5;
  Surface s = Blank(size, {});
  const Rgb woodLight = Hex(0xA8794C), woodDark = Hex(0x6E4A2A), gap = Hex(0x2A1C12);
  const float plankW = static_cast<float>(size) / kPlanks;
  const float gapHalf = 1.0f * static_cast<float>(size) / 256.0f;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const float across = u * kPlanks;
      // Plain remainder, unlike Wrap, so this holds only while u is not negative.
      const int plank = static_cast<int>(std::floor(across)) % kPlanks;
      const float localX = Fract(across);
      // Two boards a column: butt joints at a different height in every column.
      const float joint = Hash01(kSeed, plank, 0);
      // Measures down from the joint and wraps, so a board that crosses the tile's lower edge goes
      // on at the top as the same board. With the joint at 0.7, v = 0.1 gives 0.4, still board 0.
      const float along = Fract(v - joint);  // 0 at a joint
      const int board = along < 0.5f ? 0 : 1;
      const uint32_t boardSeed = Hash(kSeed + 1, plank, board);
      // Grain: noise stretched along the board, folded into growth rings.
      const float warp = Fbm(u, v, {kPlanks * 2, 2, 3, 0.5f}, boardSeed);
      // Some boards have a knot, away from their ends, which the grain flows around.
      float knot = 0.0f, knotCore = 0.0f;
      // About 60% of the boards get a knot.
      if (Hash01(boardSeed, 3, 3) < 0.6f) {
        // Offsets from the knot's centre in pixels; the centre lies between a quarter and three
        // quarters of the way across the plank.
        const float knotAcross = (0.25f + 0.5f * Hash01(boardSeed, 4, 4) - localX) * plankW;
        const float knotAlong =
            (0.5f * static_cast<float>(board) + 0.1f + 0.3f * Hash01(boardSeed, 5, 5) - along) *
            static_cast<float>(size) / 1.8f;  // rounder across than along
        // The distance along was divided by 1.8, so the knot reaches 18 pixels along the board and
        // 10 across at size 256. Its centre is at least 0.1 of the tile, 25.6 pixels, from a
        // board's end, so it never touches one.
        const float d = std::sqrt(knotAcross * knotAcross + knotAlong * knotAlong);
        const float reach = 10.0f * static_cast<float>(size) / 256.0f;
        knot = Clamp01(1.0f - d / reach);
        knotCore = SmoothStep(0.45f * reach, 0.2f * reach, d);
      }
      // About seven rings lie across a plank. The warp bends them, and the knot adds up to 2.5 to
      // the phase, which draws the rings together around it.
      const float rings =
          Fract(localX * 7.0f + warp * 3.0f + Hash01(boardSeed, 1, 1) + 2.5f * knot * knot);
      // The product of a rising and a falling ramp is a band: full between 0.15 and 0.2 of a ring,
      // gone at 0 and from 0.55. The quick rise gives each ring one sharp side.
      const float ring = SmoothStep(0.0f, 0.15f, rings) * SmoothStep(0.55f, 0.2f, rings);
      const float fibre = ValueNoise(u, v, size, 16, boardSeed + 3);
      Rgb wood = Mix(woodLight, woodDark, 0.5f * ring + 0.4f * fibre * fibre);
      wood = Mix(wood, Scale(woodDark, 0.7f), 0.8f * knotCore);
      wood = Scale(wood, 0.85f + 0.3f * Hash01(boardSeed, 2, 2));
      // Edges: the gap between columns and the joint across each board.
      const float sideEdge = std::min(localX, 1.0f - localX) * plankW;
      // Doubling `along` gives the place within one board, half a tile long. An `along` of 0.49
      // becomes 0.98, which is 0.02 * 128 = 2.56 pixels from the end at size 256.
      const float endEdge = std::min(Fract(along * 2.0f), 1.0f - Fract(along * 2.0f)) *
                            (static_cast<float>(size) * 0.5f);
      const float edge = std::min(sideEdge, endEdge);
      const float inside = SmoothStep(gapHalf - 0.3f, gapHalf + 0.7f, edge);
      const float bevel = SmoothStep(gapHalf, gapHalf + 2.0f, edge);
      s.colour.At(x, y) = Mix(gap, Scale(wood, 0.8f + 0.2f * bevel), inside);
      // The dark rings sink slightly, by 0.06, so the grain also shows in the normal map.
      s.height.At(x, y) = inside * (0.5f + 0.5f * bevel) - 0.06f * ring * inside;
    }
  }
  return s;
}

// --- Metal ------------------------------------------------------------------------------

Surface BrushedMetal(const Frame& frame) {
  // Stretching comes from unequal periods: 6 cells along and one a pixel down make streaks about
  // 43 pixels long and one high at size 256.
  const int size = frame.size;
  constexpr uint32_t kSeed = 808;
  Surface s = Blank(size, {});
  const Rgb steel = Hex(0x9EA2A6);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      // Streaks run along the picture's width: fine across, long along.
      const float fine = ValueNoise(u, v, 6, size, kSeed);
      const float medium = ValueNoise(u, v, 3, size / 4, kSeed + 1);
      const float smudge = Fbm(u, v, {3, 3, 4, 0.5f}, kSeed + 2);
      const float brushed = 0.6f * fine + 0.4f * medium;
      s.colour.At(x, y) = Scale(steel, (0.9f + 0.16f * brushed) * (0.93f + 0.1f * smudge));
      // The same mix drives colour and height, so light catches the streaks that are drawn.
      s.height.At(x, y) = brushed;
    }
  }
  return s;
}

// Order matters: paint, then chips and scratches, then seams over both, and rivets last so that
// they stay whole and painted on top of the wear.
Surface PaintedMetal(const Frame& frame) {
  const int size = frame.size;
  constexpr uint32_t kSeed = 909;
  Surface s = Blank(size, {});
  const Rgb paint = Hex(0x3F6B73), bare = Hex(0x8E9090), seam = Hex(0x1C2426);
  const float scale = static_cast<float>(size) / 256.0f;
  const float panel = static_cast<float>(size) / 2.0f;  // two panels a side
  const float rivetInset = 7.0f * scale, rivetStep = panel / 8.0f, rivetRadius = 2.2f * scale;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const float px = Fract(u * 2.0f) * panel, py = Fract(v * 2.0f) * panel;
      const float edge = std::min(std::min(px, panel - px), std::min(py, panel - py));
      const float grime = Fbm(u, v, {4, 4, 5, 0.55f}, kSeed);
      const float fine = ValueNoise(u, v, 128, 128, kSeed + 1);
      Rgb c = Scale(paint, (0.85f + 0.22f * grime) * (0.96f + 0.06f * fine));
      // Worn paint: chips near the seams and where the noise says so.
      const float chipNoise = Fbm(u, v, {16, 16, 4, 0.55f}, kSeed + 2);
      // Nearness to a seam lowers the noise needed for a chip. On a seam 0.35 is added, so noise
      // of 0.45 gives 0.8, halfway through the ramp below; in the open the noise alone has to
      // reach that.
      const float wear = chipNoise + 0.35f * SmoothStep(14.0f * scale, 2.0f * scale, edge);
      const float chipped = SmoothStep(0.78f, 0.82f, wear);
      // A few long scratches, almost horizontal.
      const float scratchField = ValueNoise(u, v, 2, 96, kSeed + 3);
      // The second factor breaks the lines up, so a scratch ends instead of running round the
      // whole tile.
      const float scratch = SmoothStep(0.93f, 0.96f, scratchField) *
                            SmoothStep(0.4f, 0.6f, Fbm(u, v, {4, 2, 2, 0.5f}, kSeed + 4));
      const float exposed = std::max(chipped, scratch);
      c = Mix(c, Scale(bare, 0.9f + 0.15f * fine), exposed);
      float height = 0.6f - 0.12f * exposed;
      // Seams between the panels, and rivets along them.
      const float seamShade = SmoothStep(1.0f * scale, 2.5f * scale, edge);
      c = Mix(seam, c, seamShade);
      height *= seamShade;
      // Distance to the nearest multiple of the rivet step. With a step of 16, px = 20 gives
      // fmod(28, 16) - 8 = 4. Adding half a step first makes the distance grow evenly to both
      // sides.
      const float rx = std::fabs(std::fmod(px + rivetStep * 0.5f, rivetStep) - rivetStep * 0.5f);
      const float ry = std::fabs(std::fmod(py + rivetStep * 0.5f, rivetStep) - rivetStep * 0.5f);
      const float nearX = std::fabs(std::min(px, panel - px) - rivetInset);
      const float nearY = std::fabs(std::min(py, panel - py) - rivetInset);
      const float dVertical = std::sqrt(nearX * nearX + ry * ry);    // rivets down a side
      const float dHorizontal = std::sqrt(nearY * nearY + rx * rx);  // rivets along a side
      const float d = std::min(dVertical, dHorizontal);
      // The margin exceeds the half pixel at which `cover` ends, so no soft rim is cut off.
      if (d < rivetRadius + 0.8f) {
        // Clamped because the rim lies beyond the radius, where 1 - r * r would be negative.
        const float r = Clamp01(d / rivetRadius);
        const float dome = std::sqrt(1.0f - r * r);
        const float cover = Clamp01(rivetRadius + 0.5f - d);
        c = Mix(c, Scale(paint, 0.75f + 0.5f * dome), cover);
        // Taking the larger height lets a rivet raise the plate but never dent it.
        height = std::max(height, 0.6f + 0.5f * dome * cover);
      }
      s.colour.At(x, y) = c;
      s.height.At(x, y) = height;
    }
  }
  return s;
}

// --- Cloth ------------------------------------------------------------------------------

Surface Cloth(const Frame& frame) {
  // Decides for each pixel which of the two threads is on top and then shades that one alone. The
  // thread count has to stay even, or the over-and-under pattern would clash at the tile's edge.
  const int size = frame.size;
  constexpr uint32_t kSeed = 1010;
  constexpr int kThreads = 48;
  Surface s = Blank(size, {});
  const Rgb warpColour = Hex(0x7D7256), weftColour = Hex(0x6C6349), shadow = Hex(0x2E2A20);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = frame.U(x), v = frame.V(y);
      const float tx = u * kThreads, ty = v * kThreads;
      const int column = static_cast<int>(std::floor(tx)) % kThreads;
      const int row = static_cast<int>(std::floor(ty)) % kThreads;
      const float fx = Fract(tx), fy = Fract(ty);
      // Plain weave: the warp (running down) lies on top where column + row is even.
      const bool warpOnTop = (column + row) % 2 == 0;
      const float acrossT = warpOnTop ? fx : fy;  // across the visible thread
      const float alongT = warpOnTop ? fy : fx;   // along it, over one crossing
      const int thread = warpOnTop ? column : row;
      // Warp and weft use different seeds, so column 5 and row 5 do not share a thickness.
      const float thickness = 0.78f + 0.18f * Hash01(kSeed + (warpOnTop ? 0u : 1u), thread, 0);
      // Reaches 1 at the thread's rim: with a thickness of 0.8, acrossT = 0.9 gives exactly 1 and
      // a profile of 0. Beyond it the shadow between the threads shows.
      const float a = (acrossT - 0.5f) * 2.0f / thickness;
      const float profile = Clamp01(1.0f - a * a);
      const float b = (alongT - 0.5f) * 2.0f;
      // The thread is brightest in the middle of a crossing and falls to 0.55 at both ends, where
      // it dives under the next one.
      const float arch = 1.0f - 0.45f * b * b;
      const float fibre = warpOnTop ? ValueNoise(u, v, size / 2, kThreads / 2, kSeed + 2)
                                    : ValueNoise(u, v, kThreads / 2, size / 2, kSeed + 3);
      Rgb c = warpOnTop ? warpColour : weftColour;
      c = Scale(c, 0.92f + 0.16f * Hash01(kSeed + 4, thread, warpOnTop ? 0 : 1));
      c = Scale(c, (0.55f + 0.5f * profile * arch) * (0.9f + 0.2f * fibre));
      const float broad = Fbm(u, v, {3, 3, 3, 0.5f}, kSeed + 5);
      c = Scale(c, 0.9f + 0.18f * broad);
      s.colour.At(x, y) = Mix(shadow, c, SmoothStep(0.0f, 0.25f, profile));
    }
  }
  return s;
}

// %g drops trailing zeros: 2.0 becomes 2 and 0.5 stays 0.5.
std::string FormatMetres(float metres) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(metres));
  return text;
}

// Texts go in unescaped, so a recipe's name and surface must not contain quotes or backslashes.
// The test for relief must stay the same as in GenerateAll, or the index would name files that are
// not written.
std::vector<uint8_t> IndexJson() {
  std::string json = "{\n  \"textures\": [\n";
  const auto& all = Catalogue();
  for (size_t i = 0; i < all.size(); ++i) {
    const TextureRecipe& r = all[i];
    json += "    {\"name\": \"" + r.name + "\", \"surface\": \"" + r.surface +
            "\", \"colour\": \"" + r.name + ".png\", ";
    if (r.reliefStrength > 0.0f) json += "\"normal\": \"" + r.name + "_normal.png\", ";
    json += "\"metresPerTile\": " + FormatMetres(r.metresPerTile) + "}";
    // JSON allows no comma after the last entry.
    json += i + 1 < all.size() ? ",\n" : "\n";
  }
  json += "  ]\n}\n";
  return {json.begin(), json.end()};
}

// Called back by the PNG writer with EncodePng's vector as `context`. Appending keeps the result
// right however many pieces arrive.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(context);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

// `t` is not clamped: 0 gives a, 1 gives b, and values outside run past them.
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Scale(Rgb c, float factor) {
  return {c.r * factor, c.g * factor, c.b * factor};
}

// Built once, on the first call, and shared as a constant. The order here sets the order of the
// files, of the index and of the contact sheet.
const std::vector<TextureRecipe>& Catalogue() {
  static const std::vector<TextureRecipe> recipes = {
      {"grass", "ground: lawns and fields", 2.0f, 512, 0.0f, 0.0f, Grass},
      {"gravel", "ground: dirt paths and yards", 2.0f, 256, 3.0f, 0.7f, Gravel},
      {"paving", "ground: paved squares and floors", 2.0f, 256, 4.0f, 0.35f, Paving},
      {"bricks", "walls: brick buildings and garden walls", 1.0f, 256, 4.0f, 0.3f, Bricks},
      {"plaster", "walls: rendered and indoor walls", 2.0f, 256, 0.0f, 0.0f, Plaster},
      {"concrete", "walls: bare concrete, bunkers and retaining walls", 2.0f, 256, 3.0f, 0.4f,
       Concrete},
      {"leaves", "hedges and bushes", 1.0f, 256, 2.0f, 0.0f, Leaves},
      {"planks", "wood: crates, doors, floors and fences", 1.0f, 256, 3.0f, 0.25f, Planks},
      {"metal_brushed", "metal: bare steel, weapons and fittings", 1.0f, 256, 0.6f, 0.0f,
       BrushedMetal},
      {"metal_painted", "metal: containers, cars, doors and barrels", 2.0f, 256, 3.0f, 0.5f,
       PaintedMetal},
      {"cloth", "cloth: clothes, tarpaulins and sandbags", 0.5f, 256, 0.0f, 0.0f, Cloth},
  };
  return recipes;
}

// Turns slopes into directions stored as colours, with 0.5 for zero. Heights rising by 0.1 a pixel
// to the right at strength 2 give nx = -0.2, which is about 0.40 in red after normalising.
ColourMap NormalMap(const HeightMap& height, float strength) {
  const int size = height.Size();
  ColourMap normals(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Central differences, wrapping: the slope at an edge sees the opposite edge.
      const float dhdx = (height.At(x + 1, y) - height.At(x - 1, y)) * 0.5f;
      const float dhdUp = (height.At(x, y - 1) - height.At(x, y + 1)) * 0.5f;  // rows go down
      // nz starts at 1, so the length is never zero, even on flat ground.
      float nx = -dhdx * strength, ny = -dhdUp * strength, nz = 1.0f;
      const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
      nx /= length;
      ny /= length;
      nz /= length;
      normals.At(x, y) = {nx * 0.5f + 0.5f, ny * 0.5f + 0.5f, nz * 0.5f + 0.5f};
    }
  }
  return normals;
}

Surface Render(const TextureRecipe& recipe, const Frame& frame) {
  Surface surface = recipe.make(frame);
  if (recipe.bakedShading > 0.0f) {
    // Lambert shading of the relief under a light from the top left, relative to a flat
    // surface: cavities and the lower sides of stones, rivets and bevels darken, the upper
    // sides brighten. It reads on a phone even where the normal map is not used.
    const ColourMap normals = NormalMap(surface.height, recipe.reliefStrength);
    for (int y = 0; y < frame.size; ++y) {
      for (int x = 0; x < frame.size; ++x) {
        const Rgb& n = normals.At(x, y);
        // Undoes the 0..1 packing of NormalMap.
        const float nx = n.r * 2.0f - 1.0f, ny = n.g * 2.0f - 1.0f, nz = n.b * 2.0f - 1.0f;
        const float lambert = -nx + ny + nz;  // over the flat surface's, both / sqrt(3)
        Rgb& c = surface.colour.At(x, y);
        // A flat pixel has lambert 1 and keeps its colour. For a normal of about (-0.196, 0,
        // 0.981), facing left, it is 1.177, so shading of 0.5 brightens by about 9%.
        c = Scale(c, 1.0f + recipe.bakedShading * (lambert - 1.0f));
      }
    }
  }
  return surface;
}

// Colours are clamped here, then rounded to nearest: 0.5 becomes 128, the value that stands for no
// tilt in a normal map.
std::vector<uint8_t> ToBytes(const ColourMap& picture) {
  const int size = picture.Size();
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const Rgb& c = picture.At(x, y);
      for (float channel : {c.r, c.g, c.b})
        rgb.push_back(static_cast<uint8_t>(std::floor(Clamp01(channel) * 255.0f + 0.5f)));
    }
  }
  return rgb;
}

// `rgb` must hold width * height * 3 bytes without row padding. On failure the result is empty,
// whatever had been appended, and callers take that as the error.
std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb, int width, int height) {
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(AppendBytes, &png, width, height, 3, rgb.data(), width * 3))
    png.clear();
  return png;
}

// Gives each recipe's colour picture, then its normal map if it has relief, and the index last. A
// picture that fails to encode stays in the list with empty bytes, so callers have to check for
// that.
std::vector<OutputFile> GenerateAll() {
  std::vector<OutputFile> files;
  for (const TextureRecipe& recipe : Catalogue()) {
    const Surface surface = Render(recipe, Frame{recipe.size});
    files.push_back(
        {recipe.name + ".png", EncodePng(ToBytes(surface.colour), recipe.size, recipe.size)});
    if (recipe.reliefStrength > 0.0f) {
      const ColourMap normals = NormalMap(surface.height, recipe.reliefStrength);
      files.push_back(
          {recipe.name + "_normal.png", EncodePng(ToBytes(normals), recipe.size, recipe.size)});
    }
  }
  files.push_back({"textures.json", IndexJson()});
  return files;
}

}  // namespace texgen
