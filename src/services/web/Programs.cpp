#include "services/host/Programs.h"

#include <emscripten.h>

#include "engine/Log.h"
#include "services/DesktopDevice.h"

namespace services {
namespace {

EM_JS(void, open_in_new_tab, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });

}  // namespace

bool start_program(const std::vector<std::string>& argv, std::function<void()> on_exit) {
  const bool opens_address = argv.size() == 2 && argv == DesktopDevice::open_command(argv[1]);
  if (opens_address) {
    // The address passed DesktopDevice::url_allowed; the page opens it in a tab of its own.
    open_in_new_tab(argv[1].c_str());
  } else if (!argv.empty()) {
    engine::log("could not start " + argv[0] + ": a page starts no programs");
  }
  if (on_exit) on_exit();
  return opens_address;
}

void run_on_other_thread(const std::function<void()>& work) { work(); }

}  // namespace services
