/*
 * Picks a loader by path prefix and caches what it returns; failures are not cached, so a later
 * load() tries again.
 */
#include "engine/Templates.h"

#include "engine/Log.h"

namespace engine {

void Templates::register_loader(std::string prefix, TemplateLoader loader) {
  loaders_[std::move(prefix)] = std::move(loader);
  // A new loader may now win for paths already cached.
  cache_.clear();
}

std::shared_ptr<const Template> Templates::load(std::string_view path) {
  if (auto it = cache_.find(path); it != cache_.end()) return it->second;
  const TemplateLoader* best = nullptr;
  size_t best_len = 0;
  for (const auto& [prefix, loader] : loaders_) {
    // An empty prefix matches every path and so serves as the fallback.
    if (path.substr(0, prefix.size()) == prefix && prefix.size() >= best_len) {
      best = &loader;
      best_len = prefix.size();
    }
  }
  std::shared_ptr<const Template> t;
  if (best) t = (*best)(path);
  if (!t) {
    log("template not found: " + std::string(path));
    return nullptr;
  }
  cache_.emplace(std::string(path), t);
  return t;
}

}  // namespace engine
