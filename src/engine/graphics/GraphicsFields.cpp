// The field tables of the camera and the sun.
#include "engine/FieldTable.h"
#include "engine/graphics/Camera.h"

namespace engine {

// The table is a function-local static: it is built on the first call and every later call returns
// the same pointer, which stays valid until the program's statics are destroyed. All cameras
// therefore share one table, and callers must not delete it.
const FieldTable* Camera::fields() const {
  using T = Camera;
  // The entries are pointers to members, not values, so the table belongs to no particular camera
  // and needs one to read from.
  static const FieldTable table("Camera", {
                                              FieldTable::field<T>("fov_degrees", &Camera::fov_degrees),
                                              FieldTable::field<T>("near_plane", &Camera::near_plane),
                                              FieldTable::field<T>("far_plane", &Camera::far_plane),
                                              FieldTable::field<T>("clear_color", &Camera::clear_color),
                                              FieldTable::field<T>("depth", &Camera::depth),
                                          });
  return &table;
}

// Works as Camera::fields() does, with a separate static table.
const FieldTable* Light::fields() const {
  using T = Light;
  static const FieldTable table("Light", {
                                             FieldTable::field<T>("color", &Light::color),
                                             FieldTable::field<T>("intensity", &Light::intensity),
                                             FieldTable::field<T>("ambient", &Light::ambient),
                                             FieldTable::field<T>("shadows", &Light::shadows),
                                         });
  return &table;
}

}  // namespace engine
