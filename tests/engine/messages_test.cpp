// The catalogue: the build's real translations, and the faulty inputs a player's copy may hold
// (no file, a damaged file, a rule for plural forms that does not read, a code the game does not
// speak, a translation whose placeholders differ from the English). Catalogues of faults are
// compiled here with msgfmt, without --check, or written byte by byte.
#include "engine/text/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "MessageFileBytes.h"
#include "engine/Log.h"
#include "engine/host/ProgramFile.h"

namespace {

namespace fs = std::filesystem;
using engine::format_message;
using engine::Messages;

// The catalogues the build compiled, next to the test program as beside an installed game.
fs::path built_catalogues() { return (engine::program_file().parent_path() / "../share/locale").lexically_normal(); }

struct MessagesTest : testing::Test {
  fs::path folder;
  void SetUp() override {
    folder = fs::temp_directory_path() / ("marvane-messages-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
  }
  void TearDown() override {
    Messages::set_language("en");
    Messages::set_folder(built_catalogues());
    fs::remove_all(folder);
  }
  // Compiles `po` (entries after a header) into <folder>/<language>/LC_MESSAGES/marvane.mo.
  void compile(const std::string& language, const std::string& entries) {
    const fs::path dir = folder / language / "LC_MESSAGES";
    fs::create_directories(dir);
    std::ofstream(folder / "in.po") << "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                       "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n\n"
                                    << entries;
    const std::string command =
        "msgfmt -o '" + (dir / "marvane.mo").string() + "' '" + (folder / "in.po").string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

TEST_F(MessagesTest, TheBuiltCataloguesTranslateWithTheirOwnPluralRules) {
  Messages::set_folder(built_catalogues());
  ASSERT_EQ(Messages::set_language("de_AT.UTF-8"), "de");
  EXPECT_EQ(engine::tr("", "PLAY"), "SPIELEN");
  EXPECT_EQ(engine::tr("hud", "LEVEL {0}"), "LEVEL {0}");
  EXPECT_EQ(engine::tr("", "no such message"), "no such message");
  ASSERT_EQ(Messages::set_language("ru"), "ru");
  struct Case {
    long n;
    const char* shown;
  };
  // Russian has three forms: one (1, 21), few (2-4, 22) and many (5-20, 100).
  for (const Case& c : {Case{1, "1 МОНЕТА"}, Case{3, "3 МОНЕТЫ"}, Case{5, "5 МОНЕТ"}, Case{11, "11 МОНЕТ"},
                        Case{21, "21 МОНЕТА"}, Case{22, "22 МОНЕТЫ"}, Case{100, "100 МОНЕТ"}})
    EXPECT_EQ(format_message(engine::trn("reward", "{0} COIN", "{0} COINS", c.n), {std::to_string(c.n)}), c.shown);
  // The fonts need the language's letters.
  const auto letters = Messages::characters();
  EXPECT_TRUE(std::binary_search(letters.begin(), letters.end(), U'Ж'));
  ASSERT_EQ(Messages::set_language("en"), "en");
  EXPECT_EQ(engine::trn("reward", "{0} COIN", "{0} COINS", 1), "{0} COIN");
  EXPECT_EQ(engine::trn("reward", "{0} COIN", "{0} COINS", 0), "{0} COINS");
  EXPECT_TRUE(Messages::characters().empty());
}

TEST_F(MessagesTest, EveryShippedLanguageHasACatalogue) {
  Messages::set_folder(built_catalogues());
  for (const std::string& language : Messages::languages()) {
    engine::LogCapture log;
    EXPECT_EQ(Messages::set_language(language), language);
    EXPECT_FALSE(log.contains("catalogue")) << language;
  }
}

TEST_F(MessagesTest, AFaultyCatalogueOrAnUnknownCodeGivesEnglishWithOneLogLine) {
  compile("fr", "msgid \"PLAY\"\nmsgstr \"JOUER\"\n");
  fs::create_directories(folder / "nl" / "LC_MESSAGES");
  std::ofstream(folder / "nl" / "LC_MESSAGES" / "marvane.mo") << "not a catalogue at all";
  // A catalogue cut short: its string tables point past the end.
  fs::create_directories(folder / "it" / "LC_MESSAGES");
  fs::copy_file(folder / "fr" / "LC_MESSAGES" / "marvane.mo", folder / "it" / "LC_MESSAGES" / "marvane.mo");
  fs::resize_file(folder / "it" / "LC_MESSAGES" / "marvane.mo", 40);
  // A catalogue whose plural rule does not read.
  fs::create_directories(folder / "pl" / "LC_MESSAGES");
  std::ofstream(folder / "pl" / "LC_MESSAGES" / "marvane.mo", std::ios::binary)
      << test_support::message_file_bytes({{"", test_support::message_header("nplurals=3; plural=(n==1 ? 0 : 1;")},
                                           {"PLAY", "GRAJ"}});
  Messages::set_folder(folder);
  struct Case {
    const char* name;
    const char* log_says;
  };
  for (const Case& c : {Case{"de", "no such file"}, Case{"nl", "not a catalogue"}, Case{"it", "outside the file"},
                        Case{"pl", "Plural-Forms: plural="},
                        Case{"xx_YY", "no translation for \"xx_YY\""}, Case{"klingon", "no translation"}}) {
    ASSERT_EQ(Messages::set_language("fr"), "fr");
    ASSERT_EQ(engine::tr("", "PLAY"), "JOUER");
    engine::LogCapture log;
    EXPECT_EQ(Messages::set_language(c.name), "en") << c.name;
    EXPECT_EQ(engine::tr("", "PLAY"), "PLAY") << c.name;
    EXPECT_EQ(log.count(c.log_says), 1) << c.name;
  }
}

TEST_F(MessagesTest, ATranslationWithOtherPlaceholdersShowsTheEnglishOnce) {
  compile("fr",
          "msgid \"LEVEL {0}\"\nmsgstr \"NIVEAU {1}\"\n\n"
          "msgid \"{0} of {1}\"\nmsgstr \"{0} sur\"\n\n"
          "msgid \"%d coins\"\nmsgstr \"%s pièces\"\n\n"
          "msgid \"{0} COIN\"\nmsgid_plural \"{0} COINS\"\nmsgstr[0] \"UNE PIÈCE\"\nmsgstr[1] \"{0} PIÈCES {2}\"\n\n"
          "msgid \"PLAY\"\nmsgstr \"JOUER\"\n");
  Messages::set_folder(folder);
  ASSERT_EQ(Messages::set_language("fr"), "fr");
  engine::LogCapture log;
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(engine::tr("", "LEVEL {0}"), "LEVEL {0}");
    EXPECT_EQ(engine::tr("", "{0} of {1}"), "{0} of {1}");
    EXPECT_EQ(engine::tr("", "%d coins"), "%d coins");
    // A plural form may leave the number out, never bring one the English lacks.
    EXPECT_EQ(engine::trn("", "{0} COIN", "{0} COINS", 1), "UNE PIÈCE");
    EXPECT_EQ(engine::trn("", "{0} COIN", "{0} COINS", 2), "{0} COINS");
    EXPECT_EQ(engine::tr("", "PLAY"), "JOUER");
  }
  EXPECT_EQ(log.count("has other placeholders"), 4);
}

TEST(MessageFormat, FillsNumberedPlaceholdersAndLeavesTheRest) {
  EXPECT_EQ(format_message("{1} before {0}", {"a", "b"}), "b before a");
  EXPECT_EQ(format_message("{0} and {0}", {"x"}), "x and x");
  EXPECT_EQ(format_message("{3} {x} {} %{0}", {"5"}), "{3} {x} {} %5");
  EXPECT_EQ(engine::placeholders_of("%d of %s, {1}{0} 100%% {x}"),
            (std::vector<std::string>{"%d", "%s", "{0}", "{1}"}));
}

TEST(MessageLanguages, LocaleNamesFindTheLanguageTheySpeak) {
  struct Case {
    const char* name;
    const char* language;
  };
  for (const Case& c : {Case{"de_DE.UTF-8", "de"}, Case{"pt-BR", "pt_BR"}, Case{"pt_PT", "pt_BR"}, Case{"en_GB", "en"},
                        Case{"tr", "tr"}, Case{"sr_RS@latin", ""}, Case{"C", ""}, Case{"", ""}})
    EXPECT_EQ(Messages::language_of(c.name), c.language) << c.name;
}

}  // namespace
