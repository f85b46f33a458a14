// The texts players read in the scene files: the extractor finds every one, the template for
// translators holds every one, and each fits its widget in every language at a desktop's and a
// phone's size, laid out by the UI's own text layout with the real fonts.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "content/AssetsDir.h"
#include "content/CarLibrary.h"
#include "content/SceneTexts.h"
#include "game/menu/CarSheets.h"
#include "game/play/DriveReadout.h"
#include "game/play/LossCause.h"
#include "engine/Log.h"
#include "engine/text/KeyLabels.h"
#include "engine/text/Messages.h"
#include "engine/ui/Canvas.h"
#include "render/FontSet.h"
#include "render/RichText.h"
#include "render/TextLayout.h"

namespace content {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Sets several views of the same texts against each other: the strings in the scene JSON, what
// read_scene_texts extracts, and the entries of the translation files. raw_texts and
// template_entries_of read their files on their own, so the extractor is not measured by itself.
// The layout tests then translate, parse and lay out texts in canvas rectangles scaled to pixels.
// The folder and language of engine::Messages are shared by the whole process, so the folder is
// set before the languages are asked for, and tests that change the language end by going back to
// "en".
bool has_letter(const std::string& s) {
  // The bytes are read as unsigned because isalpha is undefined for negative values. A byte from
  // 0x80 up belongs to a non-ASCII UTF-8 character and counts as a letter, so Cyrillic words pass
  // while "12/30" does not.
  for (unsigned char c : s)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

// Every text a file gives a Text widget, straight from the JSON: a "text" of a component of
// type Text, or an override ending in "Text.text".
void raw_texts(const json& j, std::set<std::string>& out) {
  if (j.is_object()) {
    // contains has to come first: j is const, and reading a missing key of a const object with []
    // is undefined.
    const bool text_component = j.contains("type") && j["type"] == "Text";
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      // "Text.text" is 9 characters long. An override key such as "Label/Text.text" ends in it and
      // has something in front, hence more than 9.
      const bool text_key =
          (text_component && key == "text") || (key.size() > 9 && key.compare(key.size() - 9, 9, "Text.text") == 0);
      if (text_key && it->is_string() && has_letter(it->get<std::string>())) out.insert(it->get<std::string>());
      // Goes into the value of every key, matched or not. A string or number is neither object nor
      // array, so the descent ends there.
      raw_texts(*it, out);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) raw_texts(v, out);
  }
}

struct Entry {
  std::string context, id, plural;
};

// The entries of a .po or .pot file, continuation lines joined and escapes undone.
std::vector<Entry> template_entries_of(const fs::path& file) {
  std::ifstream in(file);
  std::vector<Entry> out;
  // current points at the field of e that a following quoted line continues. It is null after a
  // msgstr, so continued lines of a translation are passed over.
  std::string line, *current = nullptr;
  Entry e;
  auto unquote = [](const std::string& q) {
    std::string out;
    // Starts after the opening quote and stops before the closing one.
    for (size_t i = 1; i + 1 < q.size(); ++i) {
      // A backslash takes the next character with it: \n and \t become one control character,
      // anything else, such as \" or \\, stands for itself. The bound keeps the closing quote from
      // being taken as that character.
      if (q[i] == '\\' && i + 2 < q.size()) {
        const char c = q[++i];
        out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
      } else {
        out += q[i];
      }
    }
    return out;
  };
  auto start = [&](std::string& field, const std::string& rest) {
    current = &field;
    field = unquote(rest);
  };
  while (std::getline(in, line)) {
    if (line.rfind("msgctxt ", 0) == 0) {
      start(e.context, line.substr(8));
    } else if (line.rfind("msgid_plural ", 0) == 0) {
      // The space at the end of the keyword keeps "msgid_plural " and "msgid " apart, so the order
      // of these tests does not matter.
      start(e.plural, line.substr(13));
    } else if (line.rfind("msgid ", 0) == 0) {
      start(e.id, line.substr(6));
    } else if (line.rfind("msgstr", 0) == 0) {
      // The first msgstr completes an entry. The header has an empty id and is left out, and so
      // are msgstr[1] and later ones of a plural entry, because e has been cleared by then.
      if (!e.id.empty()) out.push_back(e);
      e = {};
      current = nullptr;
    } else if (current && !line.empty() && line[0] == '"') {
      *current += unquote(line);
    }
  }
  return out;
}

// The context is dropped, so one English text used in two contexts is a single id here.
std::set<std::string> template_ids(const fs::path& file) {
  std::set<std::string> ids;
  for (const auto& e : template_entries_of(file)) ids.insert(e.id);
  return ids;
}

struct SceneTextsTest : testing::Test {
  std::vector<SceneText> texts;
  void SetUp() override {
    std::string error;
    // A failed ASSERT in SetUp keeps the test body from running, so no test works on a half-filled
    // list.
    ASSERT_TRUE(read_scene_texts(assets_dir(), texts, error)) << error;
  }
};

TEST_F(SceneTextsTest, TheExtractorFindsEveryTextOfEverySceneFile) {
  std::set<std::string> raw;
  for (const auto& entry : fs::recursive_directory_iterator(assets_dir() / "scenes")) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    raw_texts(json::parse(in), raw);
  }
  std::set<std::string> found;
  for (const auto& t : texts) found.insert(t.text);
  for (const std::string& r : raw) {
    // A file text may be a theme value or a setting ("@..."), found under its value instead.
    if (r[0] == '$' || r[0] == '@') continue;
    EXPECT_TRUE(found.count(r)) << "the extractor misses \"" << r << "\"";
  }
  // Guards against an empty pass: with no files found, the loop above would have nothing to miss.
  EXPECT_GT(found.size(), 50u);
}

TEST_F(SceneTextsTest, TheTemplateAndEveryTranslationHoldEveryText) {
  const fs::path po = fs::path(MARVANE_SOURCE_DIR) / "po";
  for (const char* file : {"marvane.pot", "de.po", "ru.po", "tr.po"}) {
    const auto ids = template_ids(po / file);
    for (const auto& t : texts)
      EXPECT_TRUE(ids.count(t.text)) << file << " lacks \"" << t.text << "\" (" << t.file << ": " << t.where << ")";
  }
}

// Every translation keeps the English's placeholders ({0}, {1}): the game would show the English instead.
TEST_F(SceneTextsTest, NoTranslationChangesAPlaceholder) {
  const auto entries = template_entries_of(fs::path(MARVANE_SOURCE_DIR) / "po" / "marvane.pot");
  ASSERT_GT(entries.size(), 50u);
  engine::Messages::set_folder(locale_dir());
  for (const std::string& language : engine::Messages::languages()) {
    ASSERT_EQ(engine::Messages::set_language(language), language);
    // One capture per language, so the count below belongs to that language alone.
    engine::LogCapture log;
    // The translated strings are thrown away. Asking for them is enough, because a changed
    // placeholder shows up as a line in the log.
    for (const auto& e : entries) {
      if (e.plural.empty()) {
        engine::tr(e.context, e.id);
      } else {
        // The counts reach the different plural forms. Russian, for one, uses the same form for 1
        // and 21, another for 2, 3 and 22, and a third for 0, 5, 11 and 100.
        for (long n : {0L, 1L, 2L, 3L, 5L, 11L, 21L, 22L, 100L}) engine::trn(e.context, e.id, e.plural, n);
      }
    }
    EXPECT_EQ(log.count("placeholders"), 0) << language;
  }
  engine::Messages::set_language("en");
}

// Lays every widget's text out in every language at 1280x720 and 2400x1080 (a 20:9 phone):
// a text may wrap and shrink to its theme's limit, and must then lie inside its rectangle.
TEST_F(SceneTextsTest, EveryTextFitsItsWidgetInEveryLanguage) {
  struct Screen {
    engine::Vec2 pixels;
  };
  const fs::path catalogues = locale_dir();
  engine::Messages::set_folder(catalogues);
  int widgets = 0;
  for (const std::string& language : engine::Messages::languages()) {
    ASSERT_EQ(engine::Messages::set_language(language), language);
    for (const Screen screen : {Screen{{1280.0f, 720.0f}}, Screen{{2400.0f, 1080.0f}}}) {
      const engine::Vec2 canvas = engine::Canvas::size_for_screen(screen.pixels);
      // Pixels per canvas unit, taken from the height alone: the 1080 pixel screen gets 1.5 times
      // the scale of the 720 pixel one. Fonts and boxes must use the same scale, or the comparison
      // means nothing.
      const float scale = screen.pixels.y / engine::Canvas::kReferenceSize.y;
      engine::FontSet fonts;
      fonts.build(scale);
      // Fallback letters have other widths, so measuring with them would say nothing about the
      // real screen.
      ASSERT_FALSE(fonts.using_fallback());
      engine::TextLayout layout;
      for (const auto& t : texts) {
        // A text without a widget has no rectangle to fit into.
        if (!t.widget) continue;
        ++widgets;
        const std::string shown = engine::tr(t.context, t.text);
        const auto runs = engine::parse_rich_text(shown, t.font_size, engine::Vec4(1.0f), t.bold);
        const engine::Rect r = widget_rect(t, canvas);
        const engine::Vec2 box = r.size * scale;
        EXPECT_TRUE(layout.layout_to_fit(runs, fonts, scale, box, t.shrink_limit).fits) << language << " at " << screen.pixels.x << "x" << screen.pixels.y << ": \"" << shown
                               << "\" in " << t.file << ": " << t.where << " is " << layout.width() / scale << "x"
                               << layout.height() / scale << " units at its smallest, its rectangle " << r.size.x << "x"
                               << r.size.y;
      }
    }
  }
  engine::Messages::set_language("en");
  // A widget counts once per language and screen, so with four languages it adds eight.
  EXPECT_GT(widgets, 1000);
}

// The texts the code writes into widgets of the scene files, in each language with long
// arguments, fit those widgets too.
TEST(CodeTexts, EveryTextTheCodeWritesFitsItsWidgetInEveryLanguage) {
  std::vector<SceneText> widgets;
  std::string error;
  ASSERT_TRUE(read_scene_texts(assets_dir(), widgets, error, true)) << error;
  struct Case {
    const char* context;
    const char* english;
    const char* plural;  // null: no plural forms
    // Used only with a plural: 500 picks "{0} COINS", and the argument "500" then fills the
    // placeholder.
    long n;
    std::vector<std::string> args;
    const char* where;  // the widget's path ends so
  };
  const Case cases[] = {
      {"hud", "LEVEL {0}", nullptr, 0, {"500"}, "Canvas/_HUD/LevelBadge/_current_level_info"},
      {"", "LEVEL COMPLETE", nullptr, 0, {}, "Canvas/GameOver_Text"},
      {"", "LEVEL FAILED", nullptr, 0, {}, "Canvas/GameOver_Text"},
      {"garage", "TOP SPEED  {0} km/h", nullptr, 0, {"188"}, "/TopSpeed"},
      {"garage", "FREE", nullptr, 0, {}, "Sheet/PriceRow/Price"},
      {"menu", "<size=20 >%{0}</size> \nCOMPLETED", nullptr, 0, {"100"}, "LevelCard/completionText"},
      {"reward", "{0} COIN", "{0} COINS", 500, {"500"}, "Canvas/GiftPanel/Card/GiftPanelText"},
      {"calendar", "Day {0}", nullptr, 0, {"8"}, "/textDay"},
      {"calendar", "DAY {0}", nullptr, 0, {"8"}, "DailyCard/textTimeDue"},
      {"", "Collect Reward!!", nullptr, 0, {}, "/txt_timer"},
      {"shop", "FOR {0}", nullptr, 0, {"PATROL ESTATE"}, "ConfirmBuypanel/Card/ConfirmCar"},
      {"saving", "Another program holds your progress file; nothing is saved until it lets go", nullptr, 0, {},
       "/SavingNoticeText"},
      {"settings", "{0} IS KEPT FOR THE GAME: PRESS ANOTHER", nullptr, 0, {"F11"}, "SettingsPanel/Card/Message"},
  };
  // The longest loss sentences, composed in each language as the lost panel composes them.
  const game::LossCause losses[] = {
      {"parked car", "front right corner"},
      {"hatched zone", "rear left corner", "", {}, engine::Vec3(0.0f), true},
      {"lot's edge", "", "", {}, engine::Vec3(0.0f), true},
  };
  // The size is compared first, because the unsigned subtraction would wrap around for a string
  // shorter than the ending.
  auto ends_with = [](const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
  };
  engine::Messages::set_folder(locale_dir());
  for (const std::string& language : engine::Messages::languages()) {
    ASSERT_EQ(engine::Messages::set_language(language), language);
    for (const engine::Vec2 screen : {engine::Vec2(1280.0f, 720.0f), engine::Vec2(2400.0f, 1080.0f)}) {
      const engine::Vec2 canvas = engine::Canvas::size_for_screen(screen);
      const float scale = screen.y / engine::Canvas::kReferenceSize.y;
      engine::FontSet fonts;
      fonts.build(scale);
      engine::TextLayout layout;
      // Holds the fonts, layout and scale of the current screen by reference, so it is valid only
      // within this round of the loop.
      auto fits = [&](const std::string& shown, const SceneText& widget) {
        const auto runs = engine::parse_rich_text(shown, widget.font_size, engine::Vec4(1.0f), widget.bold);
        const engine::Rect r = widget_rect(widget, canvas);
        EXPECT_TRUE(layout.layout_to_fit(runs, fonts, scale, r.size * scale, widget.shrink_limit).fits)
            << language << " at " << screen.x << "x" << screen.y << ": \"" << shown << "\" in " << widget.where
            << " is " << layout.width() / scale << " units wide at its smallest, its rectangle " << r.size.x << "x"
            << r.size.y;
      };
      for (const Case& c : cases) {
        const std::string pattern =
            c.plural ? engine::trn(c.context, c.english, c.plural, c.n) : engine::tr(c.context, c.english);
        std::string shown = pattern;
        // The cases have one argument or none. Without one the text is laid out as translated.
        if (c.args.size() == 1) shown = engine::format_message(pattern, {c.args[0]});
        const SceneText* widget = nullptr;
        // The loop runs to the end, so where several paths end alike the last one is used.
        for (const auto& w : widgets)
          if (ends_with(w.where, c.where)) widget = &w;
        ASSERT_NE(widget, nullptr) << "no text widget at \"" << c.where << "\"";
        fits(shown, *widget);
      }
      // Takes the first widget whose path contains the part. ASSERT cannot be used in a function
      // that returns a value, so a miss is recorded and null returned; the callers then skip that
      // widget and the rest still runs.
      auto widget_at = [&](std::string_view part) -> const SceneText* {
        for (const auto& w : widgets)
          if (w.where.find(part) != std::string::npos) return &w;
        ADD_FAILURE() << "no text widget at \"" << part << "\"";
        return nullptr;
      };
      // Every car's name on its garage sheet and in the purchase line; every key's name in a
      // key row (with a second key) and in the panel's message that it is taken.
      const SceneText* car_name = widget_at("/CarName");
      const SceneText* buy_line = widget_at("ConfirmBuypanel/Card/ConfirmCar");
      for (int car = 1; car <= 15; ++car) {
        const CarParse parse = CarLibrary(assets_dir() / "cars").load(car);
        ASSERT_TRUE(parse.ok()) << parse.error;
        const std::string name = game::CarSheets::shown_name(parse.car.definition.name);
        if (car_name) fits(name, *car_name);
        // The name is translated before it goes into the sentence, so the line is measured as the
        // player sees it.
        if (buy_line) fits(engine::format_message(engine::tr("shop", "FOR {0}"), {name}), *buy_line);
      }
      const SceneText* key_row = widget_at("/key_steer_left/Choice/");
      const SceneText* message = widget_at("SettingsPanel/Card/Message");
      for (const char* key : {"Escape", "Enter", "Space", "Left", "Right", "Up", "Down", "Tab", "Backspace", "Shift",
                              "Ctrl"}) {
        const std::string label = engine::key_label(key);
        if (key_row) fits(label + " / " + engine::key_label("Backspace"), *key_row);
        if (message)
          fits(engine::format_message(engine::tr("settings", "{0} ALREADY {1}: NOT CHANGED"),
                                      {label, engine::tr("", "STEER RIGHT")}),
               *message);
      }
      if (const SceneText* hints = widget_at("/KeyHints")) fits(game::DriveReadout::keys_text(false), *hints);
      for (const game::LossCause& loss : losses) {
        const SceneText* widget = nullptr;
        for (const auto& w : widgets)
          if (ends_with(w.where, "_level_fail_panel/Card/FailReason")) widget = &w;
        ASSERT_NE(widget, nullptr);
        fits(game::loss_sentence(loss), *widget);
      }
    }
  }
  engine::Messages::set_language("en");
}

// The car files' names are messages: the garage shows them in the player's language.
TEST(CodeTexts, TheCarsNamesComeFromTheirFilesInThePlayersLanguage) {
  // Parsed once, before any language is set. The definition keeps the message and shown_name
  // translates it when called, so one parse gives three different names.
  const CarParse parse = CarLibrary(assets_dir() / "cars").load(1);
  ASSERT_TRUE(parse.ok()) << parse.error;
  engine::Messages::set_folder(locale_dir());
  struct Case {
    const char* language;
    const char* shown;
  };
  for (const Case& c : {Case{"en", "PATROL SEDAN"}, Case{"de", "STREIFENLIMOUSINE"}, Case{"ru", "ПАТРУЛЬНЫЙ СЕДАН"}}) {
    ASSERT_EQ(engine::Messages::set_language(c.language), c.language);
    EXPECT_EQ(game::CarSheets::shown_name(parse.car.definition.name), c.shown) << c.language;
  }
  engine::Messages::set_language("en");
}

}  // namespace
}  // namespace content
