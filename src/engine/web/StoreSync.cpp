#include "engine/host/StoreSync.h"

#include <emscripten.h>

namespace engine {
namespace {

// The page's files live in memory; IDBFS writes them back to IndexedDB when asked. One write-back
// at a time: a commit made while one runs asks for another after it, so the last commit always
// reaches the browser's storage (a reload in between finds the one before, whole). A write-back
// fails when a file it listed is gone before it is read (SQLite removes its log as the store
// closes): it is made again from the files as they are then, a few times in a row at most.
EM_JS(void, write_back_storage, (), {
  const s = Module.marvaneStorage;
  if (!s || !s.kept) return;
  if (s.writing) {
    s.again = true;
    return;
  }
  s.writing = true;
  let failed = 0;
  const write = function() {
    s.again = false;
    FS.syncfs(false, function(err) {
      if (err) {
        failed += 1;
        if (failed <= 3) {
          console.info("marvane: writing the save back again after: " + err);
          s.again = true;
        } else {
          console.warn("marvane: the browser did not keep the save: " + err);
        }
      } else {
        failed = 0;
      }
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
