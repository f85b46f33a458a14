// The pictures painted on the modelled cars (no image files): the body's paint with its livery -
// stripe and "POLICE" lettering on the police cars - trim, door seams and handles, bumpers, lamps,
// grille and plates, laid out as the body mesh's atlas says (vehicle/BodyLoft.h); the tail lamps'
// emission map; the light bar's lenses. Made once per look and shared; none while pictures are off
// (a headless run), but for the siren's lens maps, which its state swaps.
#pragma once

#include <memory>

#include "engine/graphics/Texture.h"
#include "vehicle/CarDefinition.h"

namespace content {

// How near a body's picture is seen: the cars the player drives and dresses fill the garage,
// parked cars are smaller on screen and take a quarter of the pixels.
enum class PaintScale { Driven, Parked };
// The body's picture for `car`: police (stripe and lettering, from the definition's stripe flag) or
// plain, in the car's own colours; the material shows it at colour white. Cars of equal numbers
// and colours share one picture.
std::shared_ptr<engine::Texture> body_paint_texture(const engine::CarDefinition& car,
                                                    PaintScale scale = PaintScale::Driven);
// Black but for the tail lamps on the rear face, so braking lights the lamps and not the paint.
std::shared_ptr<engine::Texture> tail_light_map();
// The light bar: a dark base and dim red (left) and blue (right) lenses.
std::shared_ptr<engine::Texture> light_bar_texture();
// The light bar's emission while the siren shows red (the left lens alone) or blue (the right).
std::shared_ptr<engine::Texture> lens_map(bool red);

}  // namespace content
