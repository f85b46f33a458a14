#include "engine/DataDirLock.h"

#include <emscripten.h>

namespace engine {
namespace {

// The page asks for the lock (the Web Locks API, in app/web/MainLoop.cpp) before the game starts:
// a page's folder is its site's, shared by all its tabs. 0: this tab holds it, 1: another tab
// does, 2: the browser has no locks (an old one, or a page not served over https or localhost).
EM_JS(int, page_lock_state, (), {
  const s = Module.marvaneStorage;
  return s && s.lock === "held" ? 0 : s && s.lock === "taken" ? 1 : 2;
});
EM_JS(void, release_page_lock, (), {
  const s = Module.marvaneStorage;
  if (s && s.releaseLock) s.releaseLock();
});

}  // namespace

DataDirLock::DataDirLock(const std::filesystem::path& dir) {
  switch (page_lock_state()) {
    case 0:
      state_ = State::held;
      break;
    case 1:
      state_ = State::held_by_another;
      error_ = "another tab holds the lock on " + dir.string();
      break;
    default:
      error_ = "this browser has no locks for " + dir.string();
      break;
  }
}

DataDirLock::~DataDirLock() {
  if (state_ == State::held) release_page_lock();
}

}  // namespace engine
