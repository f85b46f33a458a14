/*
 * Gives the path of the program in the web build.
 */
#include "engine/host/ProgramFile.h"

#include "engine/host/WebPaths.h"

namespace engine {

std::filesystem::path program_file() { return kWebProgramFile; }

}  // namespace engine
