// Whether work (the pictures, the music) can go to threads of its own: on the desktop yes; a page
// is built without threads (no shared memory needed from the server), so its work runs in turn.
#pragma once

namespace engine {

// True where std::thread and std::async(std::launch::async) start real threads.
bool threads_available();

}  // namespace engine
