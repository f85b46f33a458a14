#include "app/BackEndsLoader.h"

#include <dlfcn.h>

#include <cstring>

#include "engine/host/ProgramFile.h"

namespace app {

namespace fs = std::filesystem;

fs::path back_ends_module() {
  const fs::path program = engine::program_file();
  return (program.parent_path() / MARVANE_BACKENDS_RELATIVE).lexically_normal();
}

const engine::BackEnds* load_back_ends(std::string& error) { return load_back_ends(back_ends_module(), error); }

const engine::BackEnds* load_back_ends(const fs::path& module, std::string& error) {
  const std::string refused = "cannot open the window back end " + module.string() + ": ";
  // RTLD_NOW: a symbol the program lacks is refused here, never a crash in the middle of a frame.
  // Opening it again (a second run in one process) finds the loaded copy.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    std::string why = reason ? reason : "unknown error";
    // dlerror starts with the file's name, which the line already gives.
    if (why.starts_with(module.string() + ": ")) why.erase(0, module.string().size() + 2);
    error = refused + why;
    return nullptr;
  }
  using Entry = const engine::BackEnds* (*)();
  auto entry = reinterpret_cast<Entry>(dlsym(handle, engine::kBackEndsEntry));
  const engine::BackEnds* back_ends = entry ? entry() : nullptr;
  if (!back_ends) {
    error = refused + "it has no entry point " + engine::kBackEndsEntry;
    dlclose(handle);
    return nullptr;
  }
  if (std::strcmp(back_ends->version, MARVANE_VERSION) != 0) {
    error = refused + "it belongs to version " + back_ends->version + ", not " MARVANE_VERSION;
    dlclose(handle);
    return nullptr;
  }
  return back_ends;
}

}  // namespace app
