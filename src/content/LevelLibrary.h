// The levels: "Levels/Level_N" is the hand-made file levels/Level_N.json in the assets
// directory for N up to kHandMadeLevels, and the level generator's level N above that,
// up to kLevelCount. Loading reads and validates the level; a number outside 1..500, a
// missing or an invalid level logs one line naming the level (the file and the field),
// and its template is null (the game goes back to the menu).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "content/LevelFile.h"
#include "engine/Templates.h"

namespace content {

class LevelLibrary {
 public:
  // Levels are read from `levels_dir` (normally assets_dir() / "levels").
  explicit LevelLibrary(std::filesystem::path levels_dir) : dir_(std::move(levels_dir)) {}

  // The file of hand-made level `number`.
  std::filesystem::path file_of(int number) const;
  // Reads and validates level `number`; the error names the file and the field.
  LevelParse load(int number) const;
  // The template loader for the "Levels/" prefix: null (with a log line) for a bad path or level.
  std::shared_ptr<const engine::Template> load_template(std::string_view path) const;

  // 12 for "Levels/Level_12"; nullopt for anything else.
  static std::optional<int> level_number(std::string_view path);

 private:
  std::filesystem::path dir_;
};

}  // namespace content
