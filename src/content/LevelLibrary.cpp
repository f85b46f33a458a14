/*
 * Turns a level's path or number into a checked level, and that into a template. level_number()
 * judges only the form of a path; load() decides whether the number exists and whether the level
 * is read from a file or generated, and load_template() logs its error and returns null.
 */
#include "content/LevelLibrary.h"

#include <charconv>

#include "content/LevelGenerator.h"
#include "content/LevelTemplate.h"
#include "engine/Log.h"

namespace content {

std::filesystem::path LevelLibrary::file_of(int number) const {
  return dir_ / ("Level_" + std::to_string(number) + ".json");
}

LevelParse LevelLibrary::load(int number) const {
  if (number < 1 || number > kLevelCount) {
    LevelParse out;
    out.error = "Levels/Level_" + std::to_string(number) + ": there is no level " + std::to_string(number) +
                " (levels run from 1 to " + std::to_string(kLevelCount) + ")";
    return out;
  }
  if (number <= kHandMadeLevels) return read_level_file(file_of(number).string(), number);
  LevelParse out;
  auto generated = generate_level(number);
  // The level is moved out even when generation failed, so the error text, not the level, tells
  // whether the load worked.
  out.level = std::move(generated.level);
  // The generator checks its own output by the file rules and more.
  if (!generated.ok)
    out.error = "generated level " + std::to_string(number) + ": no layout passed the checks in " +
                std::to_string(generated.attempts) + " attempts";
  return out;
}

std::shared_ptr<const engine::Template> LevelLibrary::load_template(std::string_view path) const {
  const auto number = level_number(path);
  if (!number) {
    engine::log("level template path not understood: " + std::string(path) + " (expected Levels/Level_<n>)");
    return nullptr;
  }
  auto parsed = load(*number);
  if (!parsed.ok()) {
    engine::log(parsed.error);
    return nullptr;
  }
  auto t = std::make_shared<LevelTemplate>(std::move(parsed.level));
  t->set_path(std::string(path));
  return t;
}

std::optional<int> LevelLibrary::level_number(std::string_view path) {
  constexpr std::string_view prefix = "Levels/Level_";
  if (path.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = path.substr(prefix.size());
  // Six digits fit an int, and refusing a leading zero leaves one spelling per level: Level_012 is
  // turned down.
  if (digits.empty() || digits.size() > 6 || digits[0] == '0') return std::nullopt;
  int n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // from_chars stops at the first character that is no digit, so 12a leaves end short of the text.
  // A minus sign does parse, and n < 1 catches it.
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 1) return std::nullopt;
  return n;
}

}  // namespace content
