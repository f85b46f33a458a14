#include "app/host/Workers.h"

namespace app {

// A page has one process: the jobs run here, one after another.
std::string run_workers(int count, int, const std::function<std::string(int)>& job,
                        const std::function<void(const std::string&)>& result) {
  for (int i = 0; i < count; ++i) result(job(i));
  return {};
}

}  // namespace app
