// The back-end module a windowed run opens: the built one loads, and anything else is refused
// with one line naming the file, never a crash.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/BackEndsLoader.h"

namespace {

namespace fs = std::filesystem;

TEST(BackEndsTest, TheBuiltModuleSitsBesideTheProgramAndLoadsWithEverySymbolResolved) {
  std::string error;
  const engine::BackEnds* b = app::load_back_ends(error);
  ASSERT_NE(b, nullptr) << error;
  // The module must carry the same version string that this test was compiled with, so a stale
  // module left beside the program fails here.
  EXPECT_STREQ(b->version, MARVANE_VERSION);
  EXPECT_NE(b->make_window, nullptr);
  EXPECT_NE(b->open_sound_device, nullptr);
  EXPECT_EQ(app::load_back_ends(error), b) << "opened again, the loaded copy";
  EXPECT_EQ(app::back_ends_module().filename(), "marvane-backends.so");
}

TEST(BackEndsTest, WhatIsNotTheModuleIsRefusedWithOneLineNamingTheFile) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("marvane-backends-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The 200 characters make the file longer than an ELF header, so the loader gets as far as
  // rejecting its content instead of calling it too short.
  std::ofstream(dir / "text.so") << std::string(200, '#') << "\nnot a shared object\n";
  // A real shared library, without the entry point.
  Dl_info sqlite{};
  // dladdr gives the path of the library that holds this function, wherever the system keeps it,
  // and returns 0 when it finds none.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&sqlite3_libversion), &sqlite), 0);
  struct Case {
    fs::path module;
    std::string why;
  } cases[] = {
      {dir / "missing.so", "No such file"},
      {dir / "text.so", "invalid ELF header"},
      {sqlite.dli_fname, "it has no entry point marvane_back_ends"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(app::load_back_ends(c.module, error), nullptr) << c.module;
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(error.rfind("cannot open the window back end " + c.module.string() + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find(c.module.string(), 1), error.find(c.module.string())) << "named once: " << error;
  }
  fs::remove_all(dir);
}

}  // namespace
