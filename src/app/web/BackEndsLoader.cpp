#include "app/BackEndsLoader.h"

// A page links its back ends in (no modules to open): the entry point is the static library's.
extern "C" const engine::BackEnds* marvane_back_ends();

namespace app {

std::filesystem::path back_ends_module() { return {}; }

const engine::BackEnds* load_back_ends(std::string&) { return marvane_back_ends(); }

const engine::BackEnds* load_back_ends(const std::filesystem::path& module, std::string& error) {
  error = "cannot open the window back end " + module.string() + ": a page has its back ends linked in";
  return nullptr;
}

}  // namespace app
