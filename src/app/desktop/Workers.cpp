/*
 * Spreads numbered jobs over forked processes. The workers draw job numbers from an atomic counter
 * in shared memory and write each result as a line to one common pipe. The parent passes the lines
 * to the callback as they arrive, which need not be job order, then waits for its children. The
 * returned string is empty unless the counter or the pipe could not be set up.
 */
#include "app/host/Workers.h"

#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <thread>
#include <vector>

namespace app {
namespace {

void write_all(int fd, const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// The cores this process may run on (its affinity mask), at least 1.
int usable_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

std::string run_workers(int count, int workers, const std::function<std::string(int)>& job,
                        const std::function<void(const std::string&)>& result) {
  if (count <= 0) return {};
  // Never more workers than jobs: with workers 0, 8 usable cores and count 3, this gives 3.
  workers = std::clamp(workers > 0 ? workers : usable_cores(), 1, count);
  // The next job to take, shared by the workers.
  void* shared = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) return std::string("cannot share the job counter: ") + std::strerror(errno);
  auto* next = new (shared) std::atomic<int>(0);
  int fds[2];
  if (::pipe(fds) != 0) {
    ::munmap(shared, sizeof(std::atomic<int>));
    return std::string("cannot open the result pipe: ") + std::strerror(errno);
  }

  // Text still buffered at the fork would be copied into each child and could be printed again by
  // a job that flushes.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::vector<pid_t> pids;
  for (int w = 0; w < workers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      // A pipe write up to PIPE_BUF bytes is never interleaved with another worker's.
      for (int i = next->fetch_add(1); i < count; i = next->fetch_add(1)) write_all(fds[1], job(i) + "\n");
      ::close(fds[1]);
      ::_exit(0);
    }
    if (pid > 0) pids.push_back(pid);
  }
  ::close(fds[1]);

  std::string buffer;
  char chunk[4096];
  // The read reports the end only when no process holds the write end, so the parent had to close
  // its own copy first.
  for (;;) {
    const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    buffer.append(chunk, static_cast<size_t>(n));
    // A chunk may stop inside a line; that tail stays in the buffer until its newline comes.
    for (size_t nl = buffer.find('\n'); nl != std::string::npos; nl = buffer.find('\n')) {
      result(buffer.substr(0, nl));
      buffer.erase(0, nl + 1);
    }
  }
  ::close(fds[0]);
  for (pid_t pid : pids) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  ::munmap(shared, sizeof(std::atomic<int>));
  return {};
}

}  // namespace app
