// The renderer's quality presets and the way game code reaches them. The player's choice is
// stored as text under "quality" ("auto", "low", "medium", "high"); Auto starts from the
// machine's renderer and steps down or up from measured frame times, and remembers what it
// settled on under "quality_auto". Game code changes the preset through the window back end
// found with `engine.system<GraphicsQuality>()` (none in a headless run).
#pragma once

#include <optional>
#include <string_view>

namespace engine {

class KeyValueStore;

enum class QualityPreset { Low, Medium, High, Auto };

inline constexpr std::string_view kQualityKey = "quality";
inline constexpr std::string_view kQualityAutoKey = "quality_auto";

// "low", "medium", "high", "auto".
std::string_view quality_name(QualityPreset preset);
// The preset of a name as above; none for anything else.
std::optional<QualityPreset> parse_quality(std::string_view name);
// The stored choice; Auto when absent or unreadable.
QualityPreset stored_quality(const KeyValueStore* store);

class GraphicsQuality {
 public:
  virtual ~GraphicsQuality() = default;
  // Draws with `preset` from the next frame (a live preview: storing the choice is the caller's;
  // Auto measures again from the preset it last settled on).
  virtual void set_quality(QualityPreset preset) = 0;
  // The preset as set (Auto included).
  virtual QualityPreset quality() const = 0;
  // The preset drawn with now: Auto resolved to Low, Medium or High.
  virtual QualityPreset quality_in_use() const = 0;
  // The 3D view's resolution scale now (0.5..1; the interface is always drawn at full size).
  virtual float resolution_scale() const = 0;
};

}  // namespace engine
