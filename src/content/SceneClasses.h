// The component classes and code-built parts that scene files may name, under the
// names the files use (the class names). Add a class here to make it available to files.
#pragma once

#include "engine/ComponentClasses.h"

namespace content {

// The one list, built on first use.
const engine::ComponentClasses& scene_classes();

}  // namespace content
