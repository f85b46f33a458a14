// A level as a template: building it creates the root "Level_N" with the ground, the
// pieces, the bay with its "Finish" trigger, the spawn object "_pos" and, on the root,
// the ReferencePath component the autopilot follows.
#pragma once

#include "content/LevelDefinition.h"
#include "engine/Templates.h"

namespace content {

class LevelTemplate : public engine::Template {
 public:
  // `level` must be valid (see validate_level).
  explicit LevelTemplate(LevelDefinition level) : level_(std::move(level)) {}
  engine::SceneObject& build(engine::Engine& engine, engine::SceneObject* parent) const override;
  // The level this template builds.
  const LevelDefinition& level() const { return level_; }

 private:
  LevelDefinition level_;
};

}  // namespace content
