// After the store commits, the platform may have to carry the file further: a browser keeps the
// page's files in memory until they are written back to its IndexedDB storage.
#pragma once

namespace engine {

// Called after every committed write of the store (cheap; the write-back may happen later).
void store_committed();

}  // namespace engine
