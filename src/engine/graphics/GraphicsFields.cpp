// The field tables of the camera, the sun, spot lights, the sky and contact shadows.
#include "engine/FieldTable.h"
#include "engine/graphics/Camera.h"

namespace engine {

// Lets code that holds only a component pointer reach its fields by name: each override pairs text
// names with pointers to members. A table refers to no particular object, so one serves every
// instance of its class. It is a local static, built on the first call and kept until the program
// ends, so callers get the same pointer each time and must not delete it. The names are plain
// strings, so renaming a member leaves its string as it was, and a new member stays out of the
// table until a line is added.
const FieldTable* Camera::fields() const {
  using T = Camera;
  static const FieldTable table("Camera", {
                                              FieldTable::field<T>("fov_degrees", &Camera::fov_degrees),
                                              FieldTable::field<T>("near_plane", &Camera::near_plane),
                                              FieldTable::field<T>("far_plane", &Camera::far_plane),
                                              FieldTable::field<T>("clear_color", &Camera::clear_color),
                                              FieldTable::field<T>("depth", &Camera::depth),
                                          });
  return &table;
}

const FieldTable* Light::fields() const {
  using T = Light;
  // Built once even if two threads make the first call together, since C++ guards the
  // initialisation of a local static.
  static const FieldTable table("Light", {
                                             FieldTable::field<T>("color", &Light::color),
                                             FieldTable::field<T>("intensity", &Light::intensity),
                                             FieldTable::field<T>("ambient", &Light::ambient),
                                             FieldTable::field<T>("shadows", &Light::shadows),
                                         });
  return &table;
}

const FieldTable* SpotLight::fields() const {
  using T = SpotLight;
  // The angle is exposed as the half angle, so a value of 35 means a cone 70 degrees across.
  static const FieldTable table("SpotLight", {
                                                 FieldTable::field<T>("color", &SpotLight::color),
                                                 FieldTable::field<T>("intensity", &SpotLight::intensity),
                                                 FieldTable::field<T>("range", &SpotLight::range),
                                                 FieldTable::field<T>("angle_degrees", &SpotLight::angle_degrees),
                                             });
  return &table;
}

const FieldTable* SkySettings::fields() const {
  using T = SkySettings;
  // The member pointer carries each entry's type, so Vec3 colours, floats and the night flag can
  // share one list.
  static const FieldTable table("SkySettings", {
                                                   FieldTable::field<T>("zenith", &SkySettings::zenith),
                                                   FieldTable::field<T>("horizon", &SkySettings::horizon),
                                                   FieldTable::field<T>("ground", &SkySettings::ground),
                                                   FieldTable::field<T>("sun_size", &SkySettings::sun_size),
                                                   FieldTable::field<T>("cloud_cover", &SkySettings::cloud_cover),
                                                   FieldTable::field<T>("fog_start", &SkySettings::fog_start),
                                                   FieldTable::field<T>("fog_end", &SkySettings::fog_end),
                                                   FieldTable::field<T>("night", &SkySettings::night),
                                               });
  return &table;
}

const FieldTable* ContactShadow::fields() const {
  using T = ContactShadow;
  // Width and length are one Vec2 entry, reached together under a single name.
  static const FieldTable table("ContactShadow", {
                                                     FieldTable::field<T>("size", &ContactShadow::size),
                                                     FieldTable::field<T>("strength", &ContactShadow::strength),
                                                 });
  return &table;
}

}  // namespace engine
