// Reads scene files (assets/scenes/<Scene>.json) into scene descriptions. A file holds
// "objects" (the tree) and may hold "prototypes" (named subtrees); prototypes.json holds
// those every scene shares and theme.json the named colours and sizes ("$navy",
// "$title_size"). A text "@store.store_page" is the value of "store_page" in
// assets/settings/store.json. Every name, type and value is checked against the
// component classes' field tables; the first problem is reported as
// "<file>: field '<path>': <problem>". See docs/scene-files.md for the format.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <map>
#include <string>

#include "engine/ComponentClasses.h"
#include "engine/SceneDescription.h"

namespace content {

class SceneFile {
 public:
  // `assets`: the folder holding scenes/ and settings/.
  SceneFile(std::filesystem::path assets, const engine::ComponentClasses& classes);

  // Reads scenes/<file> with the shared theme, prototypes and settings. False with error() set on a problem.
  bool read(const std::string& file, engine::SceneDescription& out);
  // The same from text already in memory (`file` names it in messages).
  bool read_text(const std::string& file, const std::string& text, engine::SceneDescription& out);
  const std::string& error() const { return error_; }
  // `problem` ("field '<path>': ...", a check of the read scene) located in its file: a value
  // taken from a settings file is named there ("assets/settings/menu.json: field
  // 'VehicleCurrency[5]': expected a whole number"), anything else in the scene file `file`.
  std::string locate(const std::string& file, const std::string& problem) const;

 private:
  class Reader;
  bool load_shared();
  std::filesystem::path assets_;
  const engine::ComponentClasses& classes_;
  nlohmann::json theme_;
  nlohmann::json prototypes_;
  nlohmann::json settings_;
  std::string error_;
  // Where each value taken from a settings file came from, by its path in the scene.
  struct Origin {
    std::string file, key;
    nlohmann::json value;
  };
  std::map<std::string, Origin> origins_;
};

// "<file>: <problem>", or for a problem inside an included file ("field '@MainMenu/x.json:children[0]': ...")
// "assets/scenes/MainMenu/x.json: field 'children[0]': ...".
std::string located_problem(const std::string& file, const std::string& problem);

// Parses `path` as JSON into `out`; false with "<name>: <problem>" in `error`.
bool read_json_file(const std::filesystem::path& path, const std::string& name, nlohmann::json& out,
                    std::string& error);

}  // namespace content
