/*
 * Maps names to shared entries under one mutex, each entry holding a painter, its picture and a
 * once flag. A lookup copies the entry's pointer out and lets go of the mutex before painting, so
 * a slow painter holds up no other name.
 */
#include "engine/graphics/PaintedPictures.h"

#include <map>
#include <mutex>

namespace engine {
namespace {

struct Entry {
  std::function<std::shared_ptr<Texture>()> paint;
  std::shared_ptr<Texture> picture;
  std::once_flag once;
};

std::mutex& registry_mutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, std::shared_ptr<Entry>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<Entry>, std::less<>> r;
  return r;
}

std::shared_ptr<Entry> entry(std::string_view name) {
  std::lock_guard lock(registry_mutex());
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

}  // namespace

void register_painted_picture(std::string name, std::function<std::shared_ptr<Texture>()> paint) {
  std::lock_guard lock(registry_mutex());
  auto& e = registry()[std::move(name)];
  if (!e) e = std::make_shared<Entry>();
  if (!e->picture) e->paint = std::move(paint);
}

bool is_painted_picture(std::string_view name) { return entry(name) != nullptr; }

std::shared_ptr<Texture> painted_picture(std::string_view name) {
  auto e = entry(name);
  if (!e) return nullptr;
  // A painter that throws leaves the flag unset, so the next request paints again; one that
  // returns null is not asked again.
  std::call_once(e->once, [&] {
    if (e->paint) e->picture = e->paint();
  });
  return e->picture;
}

}  // namespace engine
