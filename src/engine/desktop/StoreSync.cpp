#include "engine/host/StoreSync.h"

namespace engine {

// The commit is on the disk already (synchronous=FULL).
void store_committed() {}

}  // namespace engine
