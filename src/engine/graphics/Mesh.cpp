/*
 * Describes a mesh cheaply and builds its geometry on the first call to geometry(), while key()
 * identifies it without building anything.
 */
#include "engine/graphics/Mesh.h"

#include <cstring>
#include <functional>

namespace engine {

Mesh::Mesh(MeshGeometry geometry, uint64_t key)
    : shape_(MeshShape::Custom),
      size_(geometry.bounds_max - geometry.bounds_min),
      detail_(0),
      param_(0.0f),
      custom_key_(key),
      geometry_(std::make_unique<MeshGeometry>(std::move(geometry))) {}

Mesh::Mesh(std::function<MeshGeometry()> generate, Vec3 size, uint64_t key)
    : shape_(MeshShape::Custom), size_(size), detail_(0), param_(0.0f), custom_key_(key), generate_(std::move(generate)) {}

const MeshGeometry& Mesh::geometry() const {
  if (!geometry_) {
    geometry_ = std::make_unique<MeshGeometry>(generate_ ? generate_() : generate_geometry(shape_, size_, detail_, param_));
    // Frees whatever the generator captured; the cached geometry means it isn't needed again.
    generate_ = nullptr;
  }
  return *geometry_;
}

uint64_t Mesh::key() const {
  auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return static_cast<uint64_t>(u);
  };
  uint64_t h = 14695981039346656037ull;
  // A custom mesh is identified by the caller's key alone. Its size plays no part, so different
  // geometry needs a different key.
  if (shape_ == MeshShape::Custom) return mix(mix(h, static_cast<uint64_t>(shape_)), custom_key_);
  h = mix(h, static_cast<uint64_t>(shape_));
  h = mix(h, bits(size_.x));
  h = mix(h, bits(size_.y));
  h = mix(h, bits(size_.z));
  h = mix(h, static_cast<uint64_t>(detail_));
  h = mix(h, bits(param_));
  return h;
}

}  // namespace engine
