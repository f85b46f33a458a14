#include "services/host/Programs.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/Log.h"

extern char** environ;

namespace services {

bool start_program(const std::vector<std::string>& argv, std::function<void()> on_exit) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int err = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (err != 0) {
    engine::log("could not start " + argv[0] + ": " + std::strerror(err));
    if (on_exit) on_exit();
    return false;
  }
  // The child is waited for on its own thread: the frame never blocks, and only this
  // child is reaped (a wait for any child would steal other owners' exits).
  try {
    std::thread([pid, on_exit] {
      int status = 0;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (on_exit) on_exit();
    }).detach();
  } catch (const std::system_error& e) {
    engine::log("could not wait for " + argv[0] + ": " + e.what());
    if (on_exit) on_exit();
  }
  return true;
}

void run_on_other_thread(const std::function<void()>& work) {
  std::thread worker(work);
  worker.join();
}

}  // namespace services
