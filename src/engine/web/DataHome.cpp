#include "engine/host/DataHome.h"

#include "engine/host/WebPaths.h"

namespace engine {

DataHome default_data_home() { return {kWebDataDir, "browser storage", {}}; }

}  // namespace engine
