// An image widget: a coloured rectangle or a named picture, with an optional
// horizontal fill (0..1 of its width, from the left) and rounded corners.
#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class ImageFill { None, Horizontal, Radial };

// What an image is made from; the defaults draw a white rectangle that blocks the pointer.
struct ImageDef {
  Vec4 color{1.0f};
  // A picture by name ("coin", "padlock", "icon_home", ...); empty draws a plain rectangle.
  std::string picture;
  ImageFill fill = ImageFill::None;
  float corner_radius = 0.0f;  // canvas units
  // Images stop touches from reaching what lies under them unless cleared.
  bool blocks_pointer = true;
};

class Image : public Component, public ImageDef {
 public:
  Image() : Component(DataOnly{}) {}
  explicit Image(const ImageDef& def) : Component(DataOnly{}), ImageDef(def) {}
  // Share of the image drawn when filled, held within 0..1.
  float fill_amount() const { return fill_amount_; }
  void set_fill_amount(float f) { fill_amount_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f); }
  const FieldTable* fields() const override;

 private:
  float fill_amount_ = 1.0f;
};

}  // namespace engine
