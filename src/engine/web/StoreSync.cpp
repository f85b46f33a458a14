#include "engine/host/StoreSync.h"

#include <emscripten.h>

namespace engine {
namespace {

// The page's files live in memory; IDBFS writes them back to IndexedDB when asked. One write-back
// at a time: a commit made while one runs asks for another after it, so the last commit always
// reaches the browser's storage (a reload in between finds the one before, whole).
EM_JS(void, write_back_storage, (), {
  const s = Module.marvaneStorage;
  if (!s || !s.kept) return;
  if (s.writing) {
    s.again = true;
    return;
  }
  s.writing = true;
  const write = function() {
    s.again = false;
    FS.syncfs(false, function(err) {
      if (err) console.warn("marvane: the browser did not keep the save: " + err);
      if (s.again) {
        write();
      } else {
        s.writing = false;
        s.writes = (s.writes || 0) + 1;
      }
    });
  };
  write();
});

}  // namespace

void store_committed() { write_back_storage(); }

}  // namespace engine
