#include "engine/host/DataHome.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/host/WebPaths.h"

namespace engine {
namespace {

// Why the browser keeps nothing (null when it keeps the folder): the page set it while mounting.
EM_JS(char*, storage_refusal, (), {
  const why = Module.marvaneStorage && Module.marvaneStorage.refused;
  return why ? stringToNewUTF8("the browser refused its storage (" + why + ")") : 0;
});

}  // namespace

DataHome default_data_home() {
  // The page mounts the folder on IndexedDB and reads it in before the game starts; where the
  // browser refuses its storage (a private window, no quota) the folder is memory only.
  DataHome home{kWebDataDir, "browser storage", {}, {}};
  if (char* refused = storage_refusal()) {
    home.unwritable = refused;
    std::free(refused);
  }
  return home;
}

}  // namespace engine
