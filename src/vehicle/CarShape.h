// The few numbers that shape a car's drawn body within its collider boxes (see docs/look.md):
// how the bonnet and boot fall away, how round the body is in plan and in section, how far the
// windscreen and rear screen lean, how the glasshouse narrows, where the windows start, how big
// the wheel arches are. The defaults make a saloon.
#pragma once

namespace engine {

struct CarShape {
  float bonnet_drop = 0.06f;     // metres the nose's top sits below the body's top
  float boot_drop = 0.04f;       // metres the tail's top sits below the body's top
  float plan_round = 0.2f;       // plan radius of the four corners, metres
  float section_round = 0.6f;    // 0 square .. 1 round: the radius of the body's long edges
  float side_bulge = 0.02f;      // metres the sides tuck in at their top and bottom
  float windscreen_rake = 0.75f; // metres the roof's front edge sits behind the cabin's front
  float rear_rake = 0.55f;       // metres the roof's rear edge sits ahead of the cabin's rear
  float tumblehome = 0.1f;       // metres the roof's sides sit inside the cabin's sides
  float window_line = 0.22f;     // share of the cabin's height below the side windows
  float arch = 1.18f;            // wheel arch radius over the wheel radius
  float bumper = 0.16f;          // height of the bumpers' dark band, metres
  float roof_crown = 0.02f;      // metres the roof's ends sit below its middle
};

}  // namespace engine
