/*
 * Models props from simple shapes: trees, lamp posts, building fronts, block lettering, cars and
 * people. The first four add to a batch that the caller owns and emits, so many props can share
 * one. CarShape and Person fill their own batches and emit them under the transform they are
 * given. Variation comes from the variant and seed arguments, not from random numbers, so a scene
 * looks the same each time it is built.
 */
#include "scenes/mission/WorldKitProps.h"

#include <cmath>
#include <cstdint>

#include <glm/geometric.hpp>

#include "engine/core/Transform.h"
#include "game/mission/ArmWave.h"
#include "scenes/mission/WorldKit.h"

namespace scenes::mission {

namespace {

/// A small, fixed hash: the same numbers always pick the same lit windows.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
  // Unsigned arithmetic wraps on overflow, so a given pair yields the same hash on every platform.
  // The shifts carry high bits down to the low ones.
  std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u + (a << 6) + (a >> 2));
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

/// Dots of the block letters, 5 wide and 7 high, a row at a time from the top.
const char* Glyph(char c) {
  // The seven literals of a letter join into one string of 35 characters, so the dot at row r and
  // column c has index r * 5 + c. A new letter needs exactly that length.
  switch (c) {
    case 'A':
      return ".###."
             "#...#"
             "#...#"
             "#####"
             "#...#"
             "#...#"
             "#...#";
    case 'C':
      return ".####"
             "#...."
             "#...."
             "#...."
             "#...."
             "#...."
             ".####";
    case 'D':
      return "####."
             "#...#"
             "#...#"
             "#...#"
             "#...#"
             "#...#"
             "####.";
    case 'E':
      return "#####"
             "#...."
             "#...."
             "####."
             "#...."
             "#...."
             "#####";
    case 'I':
      return "#####"
             "..#.."
             "..#.."
             "..#.."
             "..#.."
             "..#.."
             "#####";
    case 'K':
      return "#...#"
             "#..#."
             "#.#.."
             "##..."
             "#.#.."
             "#..#."
             "#...#";
    case 'L':
      return "#...."
             "#...."
             "#...."
             "#...."
             "#...."
             "#...."
             "#####";
    case 'M':
      return "#...#"
             "##.##"
             "#.#.#"
             "#...#"
             "#...#"
             "#...#"
             "#...#";
    case 'N':
      return "#...#"
             "##..#"
             "#.#.#"
             "#..##"
             "#...#"
             "#...#"
             "#...#";
    case 'O':
      return ".###."
             "#...#"
             "#...#"
             "#...#"
             "#...#"
             "#...#"
             ".###.";
    case 'P':
      return "####."
             "#...#"
             "#...#"
             "####."
             "#...."
             "#...."
             "#....";
    case 'R':
      return "####."
             "#...#"
             "#...#"
             "####."
             "#.#.."
             "#..#."
             "#...#";
    case 'S':
      return ".####"
             "#...."
             "#...."
             ".###."
             "....#"
             "....#"
             "####.";
    case 'T':
      return "#####"
             "..#.."
             "..#.."
             "..#.."
             "..#.."
             "..#.."
             "..#..";
    case 'U':
      return "#...#"
             "#...#"
             "#...#"
             "#...#"
             "#...#"
             "#...#"
             ".###.";
    case 'W':
      return "#...#"
             "#...#"
             "#...#"
             "#.#.#"
             "#.#.#"
             "#.#.#"
             ".#.#.";
    case 'Y':
      return "#...#"
             "#...#"
             ".#.#."
             "..#.."
             "..#.."
             "..#.."
             "..#..";
    case 'Z':
      return "#####"
             "....#"
             "...#."
             "..#.."
             ".#..."
             "#...."
             "#####";
    default:
      // Characters without a pattern, among them the space, digits and lower case, give null,
      // which the caller must test for.
      return nullptr;
  }
}

// Mirrors the rim and hub to the side named by left. For a right wheel at x = 0.82 and 0.24 wide
// the outer face is at 0.94; the rim spans 0.92 to 0.96 and the hub 0.93 to 0.98, so each stands
// out past the part below it.
void Wheel(ShapeBatch& b, glm::vec3 centre, float radius, float width, bool left) {
  const float side = left ? -1.0f : 1.0f;
  const float face = centre.x + side * width * 0.5f;  // the outer face
  // The tyre (a cylinder turned onto +X), then the rim and the hub standing out of its face.
  b.Cylinder(colors::kTyre, centre - glm::vec3(width * 0.5f, 0, 0), radius, width, 12, {0, 0, -90});
  b.Cylinder(colors::kRim, {face - 0.02f, centre.y, centre.z}, radius * 0.62f, 0.04f, 10, {0, 0, -90});
  b.Cylinder(colors::kChrome, {face - 0.025f + side * 0.015f, centre.y, centre.z}, radius * 0.2f, 0.05f, 6,
             {0, 0, -90});
}

}  // namespace

// The remainders choose among three trunk heights and four crown sizes, so the shapes repeat after
// 12 variants. Variant 5 has a trunk of 3.2, a crown radius of 1.75 and the darker green. The
// variant must not be negative.
void Tree(ShapeBatch& b, glm::vec3 base, int variant) {
  const float trunk = 2.0f + static_cast<float>(variant % 3) * 0.6f;
  // The box is 0.6 taller than the nominal trunk so that it ends inside the crown and leaves no
  // gap.
  b.Box(colors::kBark, base + glm::vec3(0, (trunk + 0.6f) * 0.5f, 0), {0.35f, trunk + 0.6f, 0.35f}, {0, 45, 0});
  // Every other crown a darker green, on the same material.
  const float r = 1.5f + static_cast<float>(variant % 4) * 0.25f;
  b.Sphere(colors::kLeaves, base + glm::vec3(0, trunk + r * 0.9f, 0), {r, r * 1.2f, r}, 6, 4,
           variant % 2 == 0 ? 1.0f : 0.75f);
}

// The direction must be horizontal and of unit length, since it is scaled directly into metres
// along the arm.
void LampPost(ShapeBatch& b, glm::vec3 base, glm::vec3 toward) {
  constexpr float kHeight = 6.5f;
  b.Box(colors::kLampPost, base + glm::vec3(0, kHeight * 0.5f, 0), {0.16f, kHeight, 0.16f});
  // Zero turns the arm's long side to +Z; toward = (1, 0, 0) gives 90 degrees. The arm is 2 m long
  // and centred 1 m out, so it starts at the post.
  const float yaw = glm::degrees(std::atan2(toward.x, toward.z));
  const glm::vec3 top = base + glm::vec3(0, kHeight, 0);
  // The arm and the lamp's housing in one piece, its light facing the road below.
  b.Box(colors::kLampPost, top + toward * 1.0f, {0.3f, 0.14f, 2.0f}, {0, yaw, 0});
  // The housing's underside is 0.07 below the top, so 0.08 puts the light just clear of it.
  b.Panel(colors::kLampLight, top + toward * 1.6f + glm::vec3(0, -0.08f, 0), {0.3f, 0.3f}, {0, -1, 0});
}

// The centre is the middle of the box, so its base lies half the height below. The sides are the
// outward unit normals of the two faces that get windows, along X and along Z, and doorOnX picks
// which of them is the front. The seed must not be negative, because it also places the plant room
// by remainder.
void BuildingFront(ShapeBatch& b, glm::vec3 centre, glm::vec3 size, glm::vec3 sideX, glm::vec3 sideZ, bool doorOnX,
                   int seed) {
  const float base = centre.y - size.y * 0.5f;
  // Truncates to whole floors of 3.2 m after setting aside 1.2 m: a height of 15 m gives 4. Below
  // 4.4 m there are no floors, and so no windows.
  const int floors = static_cast<int>((size.y - 1.2f) / 3.2f);
  struct Face {
    glm::vec3 normal, along;
    float width, depth;
  };
  // The faces towards the courtyard of the block are seen only through the gaps: no windows.
  const Face faces[] = {{sideX, {0, 0, 1}, size.z, size.x}, {sideZ, {1, 0, 0}, size.x, size.z}};
  for (std::uint32_t f = 0; f < 2; ++f) {
    const Face& face = faces[f];
    // Lifted 0.03 m off the wall so that the panels do not flicker against it.
    const glm::vec3 onFace = centre + face.normal * (face.depth * 0.5f + 0.03f);
    // Face 0 is the X side, so the equality picks face 0 when doorOnX is true and face 1 when it
    // is false.
    const bool isFront = (f == 0) == doorOnX;
    // Whole columns of at least 3.6 m, stretched to fill the face: 20 m gives 5 columns with a
    // pitch of 4 m. A narrower face than 3.6 m gets none, and its window loop does not run.
    const int columns = static_cast<int>(face.width / 3.6f);
    const float pitch = face.width / static_cast<float>(columns);
    for (int floor = 0; floor < floors; ++floor) {
      const float y = base + 2.0f + static_cast<float>(floor) * 3.2f;
      for (int c = 0; c < columns; ++c) {
        // Column centres lie evenly about the middle of the face: for 5 columns of 4 m they are
        // -8, -4, 0, 4 and 8. The door test below then drops only the one at 0; with an even count
        // it drops the two beside the middle.
        const float along = (static_cast<float>(c) + 0.5f) * pitch - face.width * 0.5f;
        // The middle of the ground floor of the front is the door.
        if (isFront && floor == 0 && std::fabs(along) < pitch) continue;
        // Lights about one window in six. The face index enters the first number so that the two
        // faces differ, and the factor 31 keeps floors apart as long as a face has no more than 31
        // columns.
        const bool lit =
            Mix(static_cast<std::uint32_t>(seed) * 4u + f, static_cast<std::uint32_t>(floor * 31 + c)) % 6u == 0u;
        const glm::vec3 at = glm::vec3(onFace.x, y, onFace.z) + face.along * along;
        // Ground floor windows widen with the pitch, 2.8 m for a pitch of 4 m, while those above
        // keep a fixed size.
        const glm::vec2 windowSize = floor == 0 ? glm::vec2(pitch * 0.7f, 1.9f) : glm::vec2(1.7f, 1.6f);
        b.Panel(lit ? colors::kWindowLit : colors::kWindow, at, windowSize, face.normal);
      }
    }
    if (isFront) {
      b.Panel(colors::kWindow, glm::vec3(onFace.x, base + 1.3f, onFace.z), {2.4f, 2.6f}, face.normal, 0.55f);
      // The canopy box is not rotated, so its depth and width swap axes with the face. Centred 0.6
      // m out and 1.2 m deep, it begins at the wall panels.
      b.Box(colors::kRoof, glm::vec3(onFace.x, base + 2.8f, onFace.z) + face.normal * 0.6f,
            face.normal.x != 0.0f ? glm::vec3(1.2f, 0.15f, 3.4f) : glm::vec3(3.4f, 0.15f, 1.2f));
    }
  }
  // A parapet round the roof and a plant room on it.
  const float top = base + size.y;
  b.Box(colors::kRoof, {centre.x, top + 0.3f, centre.z + size.z * 0.5f - 0.2f}, {size.x, 0.6f, 0.4f});
  b.Box(colors::kRoof, {centre.x, top + 0.3f, centre.z - size.z * 0.5f + 0.2f}, {size.x, 0.6f, 0.4f});
  // These two strips are 0.8 m shorter so that they fit between the 0.4 m thick ones above without
  // overlapping at the corners.
  b.Box(colors::kRoof, {centre.x + size.x * 0.5f - 0.2f, top + 0.3f, centre.z}, {0.4f, 0.6f, size.z - 0.8f});
  b.Box(colors::kRoof, {centre.x - size.x * 0.5f + 0.2f, top + 0.3f, centre.z}, {0.4f, 0.6f, size.z - 0.8f});
  // The remainder minus one gives -1, 0 or 1, which shifts the plant room a fifth of the width to
  // one side or leaves it in the middle.
  const float ox = static_cast<float>(seed % 3 - 1) * size.x * 0.2f;
  b.Box(colors::kRoof, {centre.x + ox, top + 1.0f, centre.z - size.z * 0.15f}, {5, 2, 4}, {0, 0, 0}, 1.4f);
}

// A letter takes five cells and a gap of one; the last gap is taken off the width so that the text
// is truly centred. Three letters with a cell of 0.5 are 3 * 3 - 0.5 = 8.5 wide.
void BlockLetters(ShapeBatch& b, glm::vec4 color, const std::string& text, glm::vec3 centre, float cell) {
  const float advance = cell * 6.0f;
  const float width = advance * static_cast<float>(text.size()) - cell;
  // Read by a viewer looking along +Z, whose right is +X.
  const float left = centre.x - width * 0.5f;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* dots = Glyph(text[i]);
    // Positions come from the index, so a skipped character still takes up its place; this is how
    // spaces work.
    if (!dots) continue;
    for (int row = 0; row < 7; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (dots[row * 5 + col] != '#') continue;
        // Row 3 is the middle one and lies at the centre's height; row 0 is three cells above it.
        const glm::vec3 at{left + static_cast<float>(i) * advance + (static_cast<float>(col) + 0.5f) * cell,
                           centre.y + (3.0f - static_cast<float>(row)) * cell, centre.z};
        b.Panel(color, at, {cell, cell}, {0, 0, -1});
      }
    }
  }
}

// The car's origin is on the ground in the middle, with the front towards +Z. Lengthwise measures
// mostly scale with the length, while widths and heights are fixed: a length of 4 gives a cabin
// 1.92 long centred at z = -0.24 and axles at 1.28 either way.
void CarShape(engine::Scene& scene, engine::Transform& car, glm::vec4 paint, float length) {
  ShapeBatch b;
  const float half = length * 0.5f;
  // Body: the lower shell, bonnet and boot a little lower than the waist, and the cabin.
  b.Box(colors::kTrim, {0, 0.42f, 0}, {1.6f, 0.3f, length - 0.6f});
  b.Box(paint, {0, 0.68f, 0}, {1.8f, 0.52f, length});
  b.Box(paint, {0, 0.97f, half * 0.55f}, {1.74f, 0.08f, length * 0.28f});
  const float cabinZ = -length * 0.06f, cabinLength = length * 0.48f;
  b.Box(paint, {0, 1.22f, cabinZ}, {1.6f, 0.58f, cabinLength});
  // Glass all round the cabin, with the pillars left in paint.
  b.Panel(colors::kGlass, {0, 1.24f, cabinZ + cabinLength * 0.5f + 0.01f}, {1.42f, 0.44f}, {0, 0, 1});
  b.Panel(colors::kGlass, {0, 1.24f, cabinZ - cabinLength * 0.5f - 0.01f}, {1.38f, 0.40f}, {0, 0, -1});
  for (float side : {-1.0f, 1.0f}) {
    // The cabin's side is at 0.8, so the glass sits 0.01 outside it.
    const float x = side * 0.81f;
    // In shares of the cabin's length the front pane covers 0.02 to 0.42 and the rear one -0.42 to
    // -0.06. The paint between and beyond them shows as pillars, each 0.08 wide.
    b.Panel(colors::kGlass, {x, 1.25f, cabinZ + cabinLength * 0.22f}, {cabinLength * 0.4f, 0.40f}, {side, 0, 0});
    b.Panel(colors::kGlass, {x, 1.25f, cabinZ - cabinLength * 0.24f}, {cabinLength * 0.36f, 0.40f}, {side, 0, 0});
    // Lights at the corners, a handle on each door, a mirror.
    b.Box(colors::kHeadlight, {side * 0.6f, 0.74f, half + 0.01f}, {0.42f, 0.16f, 0.06f});
    b.Box(colors::kIndicator, {side * 0.84f, 0.74f, half - 0.02f}, {0.1f, 0.12f, 0.06f});
    b.Box(colors::kTailLight, {side * 0.62f, 0.78f, -half - 0.01f}, {0.38f, 0.14f, 0.06f});
    b.Box(colors::kTrim, {side * 0.91f, 0.84f, cabinZ + 0.1f}, {0.03f, 0.04f, 0.2f});
    b.Box(paint, {side * 0.95f, 1.08f, cabinZ + cabinLength * 0.45f}, {0.12f, 0.1f, 0.16f});
  }
  // Bumpers, the grille and the number plates.
  b.Box(colors::kTrim, {0, 0.5f, half + 0.05f}, {1.82f, 0.18f, 0.12f});
  b.Box(colors::kTrim, {0, 0.5f, -half - 0.05f}, {1.82f, 0.18f, 0.12f});
  b.Box(colors::kTrim, {0, 0.76f, half + 0.01f}, {0.7f, 0.14f, 0.04f});
  b.Box(colors::kMarking, {0, 0.52f, half + 0.12f}, {0.5f, 0.12f, 0.02f});
  b.Box(colors::kMarking, {0, 0.62f, -half - 0.02f}, {0.5f, 0.12f, 0.02f});
  const float axle = length * 0.32f;
  for (float z : {-axle, axle}) {
    // The centre's height equals the radius, so the tyre just touches the ground. Its outer face
    // at 0.94 stands 0.04 proud of the body.
    Wheel(b, {-0.82f, 0.36f, z}, 0.36f, 0.24f, true);
    Wheel(b, {0.82f, 0.36f, z}, 0.36f, 0.24f, false);
  }
  // The shape calls take no scene, so the car appears only through this call, and parts must be
  // added before it.
  b.Emit(scene, &car, "CarBody");
}

// Stands with the feet at the origin of the given transform, looking towards +Z, and returns the
// root so that the caller can work with it. Waving decides whether the right arm is part of the
// figure or an object of its own.
engine::GameObject& Person(engine::Scene& scene, engine::Transform& at, glm::vec4 clothes, bool waving) {
  engine::GameObject& root = scene.CreateObject("Person", &at);
  ShapeBatch b;
  // Legs and shoes, the body, the head with its hair.
  for (float x : {-0.11f, 0.11f}) {
    b.Box(colors::kJeans, {x, 0.45f, 0}, {0.17f, 0.82f, 0.2f});
    b.Box(colors::kTrim, {x, 0.04f, 0.04f}, {0.18f, 0.08f, 0.28f});
  }
  b.Box(clothes, {0, 1.16f, 0}, {0.46f, 0.62f, 0.26f});
  b.Box(clothes, {0, 1.44f, 0}, {0.5f, 0.1f, 0.28f});
  b.Box(colors::kSkin, {0, 1.53f, 0}, {0.1f, 0.08f, 0.1f});
  b.Sphere(colors::kSkin, {0, 1.68f, 0}, {0.13f, 0.15f, 0.14f}, 8, 5);
  b.Sphere(colors::kHair, {0, 1.75f, -0.02f}, {0.14f, 0.1f, 0.14f}, 8, 4);
  // The left arm hangs, a phone in its hand.
  b.Box(clothes, {-0.31f, 1.2f, 0}, {0.12f, 0.5f, 0.14f});
  b.Box(colors::kSkin, {-0.31f, 0.86f, 0}, {0.1f, 0.2f, 0.11f});
  b.Box(colors::kTrim, {-0.31f, 0.8f, 0.07f}, {0.07f, 0.13f, 0.02f});
  // A still arm can go into the common batch. A waving one is left out here, since what is baked
  // into the figure cannot turn by itself.
  if (!waving) {
    b.Box(clothes, {0.31f, 1.2f, 0}, {0.12f, 0.5f, 0.14f});
    b.Box(colors::kSkin, {0.31f, 0.86f, 0}, {0.1f, 0.2f, 0.11f});
  }
  b.Emit(scene, &root.transform(), "Figure");
  if (waving) {
    // The right arm turns about the shoulder; it hangs along -Y from there.
    engine::GameObject& arm = scene.CreateObject("WavingArm", &root.transform());
    // Puts the arm's origin at the shoulder, so that a rotation swings the arm from there and not
    // about its middle.
    arm.transform().set_localPosition({0.29f, 1.42f, 0});
    auto& wave = arm.AddComponent<game::ArmWave>();
    // The component is added first because its rest angle gives the starting pose.
    arm.transform().set_localRotation(engine::Transform::Euler({0, 0, wave.restAngle}));
    // A second batch, because these coordinates are measured from the shoulder: the sleeve runs
    // from 0 down to -0.5 and the hand on to -0.7.
    ShapeBatch a;
    a.Box(clothes, {0, -0.25f, 0}, {0.12f, 0.5f, 0.14f});
    a.Box(colors::kSkin, {0, -0.6f, 0}, {0.1f, 0.2f, 0.11f});
    a.Emit(scene, &arm.transform(), "Sleeve");
  }
  return root;
}

}  // namespace scenes::mission
