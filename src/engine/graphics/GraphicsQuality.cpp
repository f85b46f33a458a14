/*
 * Turns quality presets into text and back through one table of names.
 */
#include "engine/graphics/GraphicsQuality.h"

#include <array>
#include <string>

#include "engine/store/KeyValueStore.h"

namespace engine {
namespace {

// The order must match QualityPreset, whose value is the index: High is 2, giving "high".
constexpr std::array<std::string_view, 4> kNames = {"low", "medium", "high", "auto"};

}  // namespace

std::string_view quality_name(QualityPreset preset) { return kNames[static_cast<size_t>(preset)]; }

std::optional<QualityPreset> parse_quality(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<QualityPreset>(i);
  return std::nullopt;
}

QualityPreset stored_quality(const KeyValueStore* store) {
  if (!store) return QualityPreset::Auto;
  // Matching is case-sensitive, so a stored "High" reads as Auto.
  return parse_quality(store->get_string(kQualityKey, "auto")).value_or(QualityPreset::Auto);
}

}  // namespace engine
