// The car modeller's body: a skin lofted through rounded sections along the car, shaped by the
// definition's boxes (which it fills: see docs/look.md) and its CarShape numbers. The skin's
// sections round the lower body's edges, narrow into the glasshouse, dip into the wheel arches and
// close with flat end faces; the windows are a second mesh on the same skin, so paint and glass
// meet without a gap.
#pragma once

#include "engine/graphics/Mesh.h"
#include "vehicle/CarDefinition.h"

namespace engine {

// Where the body's picture lies on the body mesh, for the painter of liveries.
namespace body_atlas {
// The lofted skin: u from the tail (0) to the nose (kLoftU); v round a section, on the right side
// (+x) from the underside's middle (0) up to the roof's middle (0.5), on the left side on to 1
// (a band's left copy lies at 1 - v).
inline constexpr float kLoftU = 0.75f;
inline constexpr float kUnderV = 0.04f;   // the underside below this
inline constexpr float kFlankV0 = 0.08f;  // the flank (the doors' panel) from here ...
inline constexpr float kFlankV1 = 0.25f;  // ... to here, bottom to top
inline constexpr float kShoulderV = 0.30f;
inline constexpr float kDeckV = 0.32f;    // the glasshouse starts here
inline constexpr float kRoofV = 0.44f;    // the roof from here to the middle
// The end faces: u from the face's bottom (at the cap's u0) to its top (u0 + kCapU), v across
// its width from the car's left (-x, 0) to its right (1).
inline constexpr float kRearCapU0 = 0.75f;
inline constexpr float kFrontCapU0 = 0.875f;
inline constexpr float kCapU = 0.125f;
// A spot of plain dark trim (mirrors) and of plain paint (spoilers) the painter keeps.
inline constexpr Vec2 kTrimUv{0.375f, 0.01f};
inline constexpr Vec2 kPaintUv{0.02f, 0.29f};
}  // namespace body_atlas

struct BodyMeshes {
  MeshGeometry paint;  // the skin but its windows, the end faces and the mirrors
  MeshGeometry glass;  // windscreen, side windows and rear screen
};

// In the body's space: origin at the middle of the body box, +z forward.
BodyMeshes loft_body(const CarDefinition& car);
// Whether the body has an open bed behind the cab (a pickup: a long deck behind a cabin whose rear
// stands upright), sunk into the deck between the sides, the tailgate and the cab.
bool has_open_bed(const CarDefinition& car);
// The skin's top (bonnet, deck, boot lid) at `z` along the body, body-space metres.
float body_top_at(const CarDefinition& car, float z);
// The roof's height at `z`, or the body's top where there is no glasshouse.
float roof_at(const CarDefinition& car, float z);

}  // namespace engine
