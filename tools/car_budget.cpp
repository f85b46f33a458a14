// Prints each car file's drawn triangles (body, glass, four tyres and rims, the largest spoiler,
// light bar, sensor eyes) for the performance page:
//   marvane_car_budget
#include <algorithm>
#include <cstdio>

#include "content/AssetsDir.h"
#include "content/CarLibrary.h"
#include "vehicle/BodyLoft.h"
#include "vehicle/PartMeshes.h"

// Loads the cars by number, builds their geometry and counts triangles from the index lists, three
// indices to a triangle, so no window or OpenGL is needed. Where a car has several rims or
// spoilers the largest counts, which makes each total an upper bound over its variants. A car that
// fails to load ends the run with status 1, after the lines of those before it.
int main() {
  content::CarLibrary library(content::assets_dir() / "cars");
  size_t most = 0;
  for (int n = 1; n <= 15; ++n) {
    const auto parsed = library.load(n);
    if (!parsed.ok()) {
      std::fprintf(stderr, "%s\n", parsed.error.c_str());
      return 1;
    }
    const auto& c = parsed.car.definition;
    const auto body = engine::loft_body(c);
    auto tris = [](const engine::MeshGeometry& g) { return g.indices.size() / 3; };
    size_t rim = 0, spoiler = 0;
    for (int r = 0; r < c.rim_variants; ++r) rim = std::max(rim, tris(engine::rim_geometry(r, c.wheel_radius, c.wheel_width)));
    for (int s = 0; s < c.spoiler_variants; ++s) spoiler = std::max(spoiler, tris(engine::spoiler_geometry(s, c.body_width)));
    const size_t wheels = 4 * (tris(engine::tyre_geometry(c.wheel_radius, c.wheel_width)) + rim);
    const size_t total = tris(body.paint) + tris(body.glass) + wheels + spoiler +
                         tris(engine::light_bar_geometry(engine::Vec3(1.2f, 0.12f, 0.28f))) +
                         tris(engine::sensor_eyes_geometry(c.body_width));
    most = std::max(most, total);
    // The printed parts do not add up to the total, which also holds the spoiler, light bar and
    // sensor eyes.
    std::printf("car%-2d %-18s body %5zu glass %4zu wheels %5zu total %5zu\n", n, c.name.c_str(), tris(body.paint),
                tris(body.glass), wheels, total);
  }
  std::printf("most %zu\n", most);
  return 0;
}
