// The car modeller's small parts, each a closed mesh with outward normals: tyres, the rim designs,
// the spoiler designs, the light bar with its two lenses and the parking sensor's eyes.
#pragma once

#include "engine/graphics/Mesh.h"
#include "vehicle/CarDefinition.h"

namespace engine {

// A tyre about the x axis, centred: rounded sidewalls and a grooved tread.
MeshGeometry tyre_geometry(float radius, float width);
// Rim design `variant` (0 steel disc, 1 five spokes, 2 ten fine spokes, 3 six twin spokes, then
// round again, a little deeper), its face towards +x, to sit inside tyre_geometry(radius, width).
MeshGeometry rim_geometry(int variant, float radius, float width);
// The finish of rim design `variant`: steel grey, bright silver, satin black, gold, and round again.
Vec4 rim_finish(int variant);
// Spoiler design `variant` (0 lip, 1 ducktail, 2 wing, 3 tall wing, then higher wings) standing on
// a boot lid or roof edge at the origin, `width` across, its trailing edge at -z; every vertex on
// body_atlas::kPaintUv so it takes the body's paint.
MeshGeometry spoiler_geometry(int variant, float width);
// The light bar: a dark base with a red lens on its left (-x, u below 0.5 on the picture) and a
// blue lens on its right; `size` its extents.
MeshGeometry light_bar_geometry(Vec3 size);
// Four round sensor eyes across `width`, facing -z.
MeshGeometry sensor_eyes_geometry(float width);

}  // namespace engine
