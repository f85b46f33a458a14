#include "engine/host/Threads.h"

namespace engine {

// Built without pthreads: a thread would never run, and waiting for it would hang the page.
bool threads_available() { return false; }

}  // namespace engine
