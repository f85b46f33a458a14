/*
 * Answers yes unconditionally, so desktop callers may rely on threads.
 */
#include "engine/host/Threads.h"

namespace engine {

bool threads_available() { return true; }

}  // namespace engine
