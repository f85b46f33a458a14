// Writes the texts of the scene files that the player reads as gettext template entries,
// for po/CMakeLists.txt to join with xgettext's entries from the code:
//   marvane_scene_texts scene-texts.pot   (no file: standard output)
#include <fstream>
#include <iostream>

#include "content/AssetsDir.h"
#include "content/SceneTexts.h"

int main(int argc, char** argv) {
  std::vector<content::SceneText> texts;
  std::string error;
  if (!content::read_scene_texts(content::assets_dir(), texts, error)) {
    std::cerr << "marvane_scene_texts: " << error << "\n";
    return 1;
  }
  std::ofstream file;
  if (argc > 1) file.open(argv[1]);
  std::ostream& out = argc > 1 ? file : std::cout;
  // A template header, so that msgcat reads the file as UTF-8.
  out << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      << content::template_entries(texts);
  return out ? 0 : 1;
}
