// Writes the texts of the scene files that the player reads, and the car files' names, as
// gettext template entries, for po/CMakeLists.txt to join with xgettext's entries from the code:
//   marvane_scene_texts scene-texts.pot   (no file: standard output)
#include <fstream>
#include <iostream>

#include "content/AssetsDir.h"
#include "content/CarLibrary.h"
#include "content/SceneTexts.h"
#include "game/menu/CarSheets.h"

int main(int argc, char** argv) {
  std::vector<content::SceneText> texts;
  std::string error;
  if (!content::read_scene_texts(content::assets_dir(), texts, error)) {
    std::cerr << "marvane_scene_texts: " << error << "\n";
    return 1;
  }
  // The cars' names as the garage shows them (the program speaks English: no language is chosen).
  const content::CarLibrary cars(content::assets_dir() / "cars");
  for (int n = 1; std::filesystem::exists(cars.file_of(n)); ++n) {
    const content::CarParse parse = cars.load(n);
    if (!parse.ok()) {
      std::cerr << "marvane_scene_texts: " << parse.error << "\n";
      return 1;
    }
    content::SceneText name;
    name.text = game::CarSheets::shown_name(parse.car.definition.name);
    name.context = "car";
    name.file = cars.file_of(n).filename().string();
    name.where = "name: a car model in the garage and on the purchase panel";
    texts.push_back(std::move(name));
  }
  std::ofstream file;
  if (argc > 1) file.open(argv[1]);
  std::ostream& out = argc > 1 ? file : std::cout;
  // A template header, so that msgcat reads the file as UTF-8.
  out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      << content::template_entries(texts);
  return out ? 0 : 1;
}
