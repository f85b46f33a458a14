/*
 * Checks where the assets folder is looked for, how a damaged one is reported, and when a bundled
 * font is picked. The first test compares path strings for made-up programs, while the others work
 * on folders on disk. Tests that change files do so in a TempAssets folder of their own, so the
 * source tree's assets are only read.
 */
#include "content/AssetsDir.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ContentFixture.h"

namespace {

namespace fs = std::filesystem;
using content::testing::source_assets;
using content::testing::TempAssets;
using content::testing::write_text;

TEST(AssetsDirTest, AssetsAreFoundFromTheProgramsOwnFolderUnlessTheEnvironmentNamesThem) {
  struct Case {
    const char* program;
    const char* env;
    const char* want;
  } cases[] = {
      {"/usr/games/marvane", "", "/usr/share/marvane"},                  // the Debian package
      {"/opt/x/bin/marvane", "", "/opt/x/share/marvane"},                // a prefix moved elsewhere
      {"/opt/x/bin/marvane", "/srv/assets", "/srv/assets"},              // MARVANE_ASSETS_DIR wins
      {"/home/a/build/src/app/marvane", "", "/home/a/build/src/share/marvane"},  // the build's link
  };
  // With no override the answer is the parent of the program's folder plus share/marvane:
  // /opt/x/bin/marvane leads to /opt/x and so to /opt/x/share/marvane.
  for (const auto& c : cases) EXPECT_EQ(content::assets_dir_for(c.program, c.env), fs::path(c.want)) << c.program;
}

TEST(AssetsDirTest, ABuildTreeProgramReadsTheSourceTreesAssets) {
  // The build links its program folders' assets neighbour to the source tree (this test runs from one).
  ::unsetenv("MARVANE_ASSETS_DIR");
  // Compares the folders on disk and not their spelling, because the path through the link differs
  // from the source path.
  EXPECT_TRUE(fs::equivalent(content::assets_dir(), source_assets())) << content::assets_dir();
  EXPECT_EQ(content::assets_fault(content::assets_dir()), std::nullopt);
}

TEST(AssetsDirTest, MissingOrUnreadableAssetsAreNamedInOneLine) {
  struct Case {
    const char* what;
    void (*spoil)(const fs::path&);
    const char* names;
  } cases[] = {
      {"no cars", [](const fs::path& d) { fs::remove_all(d / "cars"); }, "cars/"},
      {"levels is a file", [](const fs::path& d) { fs::remove_all(d / "levels"); write_text(d / "levels", "x"); },
       "levels/"},
      {"no folder at all", [](const fs::path& d) { fs::remove_all(d); }, "no such folder"},
  };
  for (const auto& c : cases) {
    TempAssets assets;
    // The untouched folder must pass first, so that a fault found after spoil can only come from
    // spoil.
    EXPECT_EQ(content::assets_fault(assets.dir()), std::nullopt);
    c.spoil(assets.dir());
    auto fault = content::assets_fault(assets.dir());
    ASSERT_TRUE(fault.has_value()) << c.what;
    EXPECT_NE(fault->find(assets.dir().string()), std::string::npos) << *fault;
    EXPECT_NE(fault->find(c.names), std::string::npos) << *fault;
    EXPECT_EQ(fault->find('\n'), std::string::npos) << *fault;
  }
}

TEST(AssetsDirTest, BundledFontsAreUsedOnlyWhenTheyAreThere) {
  TempAssets assets;
  // The same call must change its answer once the file exists, so a remembered first result would
  // fail.
  EXPECT_EQ(content::bundled_font(assets.dir(), "DejaVuSans.ttf"), fs::path());
  write_text(assets.dir() / "fonts" / "DejaVuSans.ttf", "font");
  EXPECT_EQ(content::bundled_font(assets.dir(), "DejaVuSans.ttf"), assets.dir() / "fonts" / "DejaVuSans.ttf");
}

}  // namespace
