// Scene files: every file of the game loads and resolves, a faulty file is refused with
// one line naming the file and the field, and a scene whose file is faulty builds nothing
// and sends the game back to the menu.
#include <string>

#include "ContentFixture.h"
#include "content/SceneClasses.h"
#include "content/SceneFile.h"
#include "content/SceneLoader.h"
#include "content/StartupScenes.h"
#include "engine/Log.h"
#include "engine/SceneBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/play/GameManager.h"
#include "game/state/SaveData.h"

namespace content::testing {
namespace {

// Puts scene JSON through the game's own reader and checker: first the real files, then small
// texts and edits in a temporary copy of the assets, then two component classes made up here.
// check_scene_file answers with a bool and a message, load_scene_now shows what the running game
// makes of a file, and build_text runs reading, checking and building in turn. Most refusals are
// compared as whole strings, so the wording, the zero-based indices and the file named all belong
// to what is tested. Files are written before the engine loads them.
TEST(SceneFilesTest, EveryFileOfTheBuildOrderLoadsAndEveryReferenceAndBindingResolves) {
  std::vector<SceneFileEntry> files;
  std::string error;
  ASSERT_TRUE(read_build_order(files, error)) << error;
  ASSERT_EQ(files.size(), 4u);
  ContentEngine ce;
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    EXPECT_TRUE(check_scene_file(ce.engine, f.file, error)) << error;
  }
}

TEST(SceneFilesTest, EveryBuiltSceneHasItsObjectsAndItsButtonsAreWired) {
  // Declared before the engine, so the capture is already in place when the engine starts and
  // loads its first scene.
  engine::LogCapture log;
  game::SaveData::_current_level_selected = 1;
  ContentEngine ce;
  ce.engine.set_build_order(build_order());
  for (int i = 0; i < ce.engine.scene_count(); ++i) {
    ce.engine.load_scene_now(i);
    ce.engine.frame(1.0f / 60.0f);  // first frames: components that wire their buttons in code
    SCOPED_TRACE(ce.engine.active_scene()->name());
    std::vector<engine::Button*> buttons;
    for (const auto& root : ce.engine.active_scene()->roots()) root->get_components_in_children(buttons, true);
    // Every button calls something; the menu's panel buttons also place the small banner. The
    // shop's confirm button alone is wired by code, to the purchase that opened its panel.
    for (auto* b : buttons) {
      if (b->object().name() == "ConfirmBuyButton")
        EXPECT_EQ(b->scene_binding_count(), 0u);
      else
        EXPECT_GE(b->scene_binding_count() + b->listener_count(), 1u) << b->object().name();
    }
    EXPECT_NE(ce.engine.find("Canvas"), nullptr);
  }
  // Reports of a refused scene begin with its path under assets/scenes/, so a count of zero means
  // that none of the loads above was refused. The captured log is printed if one was.
  EXPECT_EQ(log.count("assets/scenes/"), 0) << log.all();
}

// A scene file in a temporary copy of the assets, read and checked as the game does.
class BrokenSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { assets_.copy_cars(); }
  // The problem reported for `text` as scenes/Test.json, or "" when it loads.
  std::string problem(const std::string& text) {
    // A new engine for every text, so an object left by an earlier case cannot satisfy a reference
    // in this one.
    ContentEngine ce;
    write_text(assets_.dir() / "scenes" / "Test.json", text);
    std::string error;
    // The message is passed on only when the check says no. An empty answer therefore means that
    // the scene was accepted, whatever the string holds.
    return check_scene_file(ce.engine, "Test.json", error) ? std::string() : error;
  }
  TempAssets assets_;
};

TEST_F(BrokenSceneTest, EachFaultIsRefusedWithItsFileAndField) {
  const std::string f = "assets/scenes/Test.json: ";
  struct Case {
    // A label for the failure output only; it plays no part in the check.
    const char* what;
    std::string text;
    std::string error;
  };
  // Ends in the middle of the component, after a comma. A case adds one more field and then closes
  // what is open here: the component, its list, the object, the object list and the file, hence
  // the tail "}]}]}" in the cases.
  const std::string manager = R"({"name": "GameManager", "components": [{"type": "GameManager", )";
  // The numbers in the messages can be worked out from the texts. The truncated one is 25 bytes
  // long, so the parser gives up at byte 26, just past the end. 1e400 is beyond the largest
  // double, about 1.8e308. In the prototype cycle A asks for B and B asks for A again, so the
  // fault lies on B, where the ring closes. In the last case 0/0/1 means first child T, its first
  // child Face, then Face's second child; Face has only Tag, at 0.
  const Case cases[] = {
      {"truncated", R"({"objects": [{"name": "A")", f + "not valid JSON (truncated or mistyped, byte 26)"},
      {"nested beyond reason", R"({"objects": [)" + std::string(25000, '[') + std::string(25000, ']') + "]}",
       f + "nested deeper than 200 levels"},
      {"a number no double holds", R"({"objects": [{"name": "A", "components": [{"type": "Text", "font_size": 1e400}]}]})",
       f + "not valid JSON (a number out of range)"},
      {"no object list", R"({"things": []})", f + "field 'things': not a key of a scene file"},
      {"object without a name", R"({"objects": [{"components": []}]})", f + "field 'objects[0].name': missing"},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})",
       f + "field 'objects[0].colour': not a key of an object"},
      {"unknown class", R"({"objects": [{"name": "A", "components": [{"type": "Imag"}]}]})",
       f + "field 'objects[0].components[0].type': no component class 'Imag'"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Image", "colour": "#FFFFFF"}]}]})",
       f + "field 'objects[0].components[0].colour': Image has no field 'colour'"},
      {"wrong type", R"({"objects": [{"name": "A", "components": [{"type": "Text", "font_size": "big"}]}]})",
       f + "field 'objects[0].components[0].font_size': expected a number"},
      {"bad colour", R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": "#12"}]}]})",
       f + "field 'objects[0].components[0].color': expected a colour \"#RRGGBB\""},
      {"unknown choice", R"({"objects": [{"name": "A", "components": [{"type": "Text", "align": "middle"}]}]})",
       f + "field 'objects[0].components[0].align': 'middle' is not one of top_left, top, top_right, left, center, "
           "right, bottom_left, bottom, bottom_right"},
      {"dangling reference", R"({"objects": [)" + manager + R"("RewadPanel": "Canvas/RewardPanel"}]}]})",
       f + "field 'objects[0].components[0].RewadPanel': no object 'Canvas/RewardPanel'"},
      {"reference to an object without the component",
       R"({"objects": [{"name": "T"}, )" + manager + R"("coinText": "T"}]}]})",
       f + "field 'objects[1].components[0].coinText': object 'T' has no Text"},
      {"unknown method",
       R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
           {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "GameManager", "method": "Pauze"}]}]}]})",
       f + "field 'objects[1].components[0].onClick[0].method': no method 'Pauze' on object 'GameManager'"},
      {"wrong argument",
       R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]},
           {"name": "B", "components": [{"type": "Button", "onClick": [{"target": "GameManager", "method": "_buttons", "arg": 3}]}]}]})",
       f + "field 'objects[1].components[0].onClick[0].arg': _buttons takes a text"},
      {"missing picture", R"({"objects": [{"name": "A", "components": [{"type": "Image", "picture": "icon_ad"}]}]})",
       f + "field 'objects[0].components[0].picture': no picture 'icon_ad'"},
      {"missing clip", R"({"objects": [)" + manager + R"("failClip": "boom"}]}]})",
       f + "field 'objects[0].components[0].failClip': no clip 'boom'"},
      {"unknown theme value", R"({"objects": [{"name": "A", "components": [{"type": "Image", "color": "$purple"}]}]})",
       f + "field 'objects[0].components[0].color': no theme value 'purple'"},
      {"missing setting", R"({"objects": [)" + manager + R"("store_page": "@store.nowhere"}]}]})",
       f + "field 'objects[0].components[0].store_page': no setting 'nowhere' in settings/store.json"},
      {"setting of each entry of a text",
       R"({"objects": [)" + manager + R"("store_page": "@store.store_page.*.address"}]}]})",
       f + "field 'objects[0].components[0].store_page': no setting 'store_page.*.address' in settings/store.json"},
      {"unknown prototype", R"({"objects": [{"prototype": "RoundThing"}]})",
       f + "field 'objects[0].prototype': no prototype 'RoundThing'"},
      {"prototype cycle",
       R"({"prototypes": {"A": {"prototype": "B"}, "B": {"prototype": "A"}}, "objects": [{"prototype": "A"}]})",
       f + "field 'prototypes.B.prototype': prototype 'A' is built from itself"},
      {"override of a missing child",
       R"({"objects": [{"prototype": "IconButton", "overrides": {"Icn/Image.color": "#FFFFFF"}}]})",
       f + "field 'objects[0].overrides.Icn/Image.color': no child 'Icn' in 'IconButton'"},
      {"override with a wrong type",
       R"({"objects": [{"prototype": "IconButton", "overrides": {"Label/Text.text": 5}}]})",
       f + "field 'objects[0].overrides.Label/Text.text': expected a text"},
      {"list of itself",
       R"({"prototypes": {"Row": {"name": "Row", "components": [{"type": "PooledList", "prototype": "Row", "count": 2}]}},
           "objects": [{"prototype": "Row"}]})",
       f + "field 'prototypes.Row.components[0].prototype': prototype 'Row' contains itself"},
      {"unknown part", R"({"objects": [{"name": "A", "parts": ["Pedals"]}]})",
       f + "field 'objects[0].parts[0]': no part 'Pedals'"},
      // The code reaches the buy button's price and a variant tile's owned mark by position.
      {"buy button without its price text",
       R"({"objects": [{"name": "M", "components": [{"type": "MainMenu", "buy_button": "B"}]},
           {"name": "B", "children": [{"name": "Row", "children": [{"name": "Price"}]}]}]})",
       f + "field 'objects[0].components[0].buy_button': 'B' has no Text on child 0/0 (the code reaches it by position)"},
      {"variant tile without its owned mark",
       R"({"objects": [{"name": "S", "components": [{"type": "Customs", "rimPanel": "P"}]},
           {"name": "P", "children": [{"name": "T", "components": [{"type": "Button"}],
             "children": [{"name": "Face", "children": [
               {"name": "Tag", "children": [{"name": "Price", "components": [{"type": "Text"}]}]}]}]}]}]})",
       f + "field 'objects[0].components[0].rimPanel': 'P' has no child 0/0/1 (the code reaches it by position)"},
  };
  // EXPECT rather than ASSERT, so one wrong message does not hide the results of the cases after
  // it.
  for (const auto& c : cases) EXPECT_EQ(problem(c.text), c.error) << c.what;
}

// The includes are tried in order: a sound chain first, then files with one fault apiece, then
// what may stand beside an include. The part files stay in the temporary folder throughout, so the
// later steps use Card.json from the first one.
TEST_F(BrokenSceneTest, AnIncludedFileStandsInItsPlaceAndItsFaultsNameIt) {
  // Card includes Corner, which makes the chain two files deep. The name is written from scenes/
  // down, "Part/Corner.json", even though both files lie in Part.
  write_text(assets_.dir() / "scenes" / "Part" / "Card.json",
             R"({"name": "Card", "children": [{"include": "Part/Corner.json"}]})");
  write_text(assets_.dir() / "scenes" / "Part" / "Corner.json",
             R"({"name": "Corner", "components": [{"type": "Image", "color": "$navy"}]})");
  // The sound chain has to pass before the faulty ones are tried; otherwise their refusals could
  // come from including as such and not from the fault meant.
  EXPECT_EQ(problem(R"({"objects": [{"include": "Part/Card.json"}]})"), "");

  // The file names itself, the shortest possible cycle. The reader has to notice it while
  // following includes, or it would never come to an end.
  write_text(assets_.dir() / "scenes" / "Part" / "Loop.json", R"({"name": "L", "children": [{"include": "Part/Loop.json"}]})");
  write_text(assets_.dir() / "scenes" / "Part" / "Bad.json",
             R"({"name": "B", "children": [{"name": "C", "components": [{"type": "Image", "colour": "#FFFFFF"}]}]})");
  write_text(assets_.dir() / "scenes" / "Part" / "Typo.json",
             R"({"name": "B", "components": [{"type": "Image", "color": "$purple"}]})");
  // The JSON is well formed and the field exists; only the picture name leads nowhere. The message
  // must still name this file and not the one that includes it.
  write_text(assets_.dir() / "scenes" / "Part" / "Picture.json",
             R"({"name": "P", "components": [{"type": "Image", "picture": "icon_ad"}]})");
  const std::string f = "assets/scenes/Test.json: ";
  struct Case {
    const char* what;
    // A piece of JSON, quotes included, and not a bare file name. That lets the case with the
    // number 3 go through the same surrounding text.
    std::string include;
    std::string error;
  };
  // A field path starts at the top of the file that holds the fault: "children[0]..." in Bad.json,
  // with no trace of the objects[0] it was included at. A file that cannot be read has no field to
  // give. A bad include value is blamed on Test.json, because that is where it is written.
  const Case cases[] = {
      {"fault inside", R"("Part/Bad.json")",
       "assets/scenes/Part/Bad.json: field 'children[0].components[0].colour': Image has no field 'colour'"},
      {"theme value inside", R"("Part/Typo.json")",
       "assets/scenes/Part/Typo.json: field 'components[0].color': no theme value 'purple'"},
      {"fault found when checking", R"("Part/Picture.json")",
       "assets/scenes/Part/Picture.json: field 'components[0].picture': no picture 'icon_ad'"},
      {"missing file", R"("Part/None.json")", "assets/scenes/Part/None.json: cannot be read"},
      {"outside the scenes", R"("../settings/store.json")",
       f + "field 'objects[0].include': '../settings/store.json' is not a .json file under scenes/"},
      {"not a name", "3", f + "field 'objects[0].include': expected a file name under scenes/"},
      {"a cycle", R"("Part/Loop.json")",
       "assets/scenes/Part/Loop.json: field 'children[0].include': 'Part/Loop.json' includes itself"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(problem(R"({"objects": [{"include": )" + c.include + "}]}"), c.error) << c.what;
  // An include takes its name from the included file, so a "name" beside it is refused and not
  // quietly dropped.
  EXPECT_EQ(problem(R"({"objects": [{"include": "Part/Card.json", "name": "X"}]})"),
            f + "field 'objects[0]': an include holds nothing beside \"include\" and \"overrides\"");
  // Overrides change the included copy, as they change a prototype's.
  EXPECT_EQ(problem(R"({"objects": [{"include": "Part/Card.json", "overrides": {"Corner/Image.color": "$white"}}]})"), "");
  // Card has a child Corner, itself included from another file, but no child Side. The message
  // calls the parent 'Card', the name of the included object and not of its file.
  EXPECT_EQ(problem(R"({"objects": [{"include": "Part/Card.json", "overrides": {"Side/Image.color": "$white"}}]})"),
            f + "field 'objects[0].overrides.Side/Image.color': no child 'Side' in 'Card'");
}

// A value the scene takes from a settings file is named where it is written, entry and all.
TEST_F(BrokenSceneTest, AFaultInASettingsFileIsNamedAgainstThatFileAndEntry) {
  auto path = assets_.dir() / "settings" / "menu.json";
  auto settings = read_json(path);
  // Puts a text where a whole number belongs, in the sixth entry. The message has to count from
  // zero and say 5.
  settings["VehicleCurrency"][5] = "zzz";
  write_text(path, settings.dump());
  ContentEngine ce;
  std::string error;
  // The scene file itself is untouched. It is checked because it draws on the menu settings, and
  // the message must lead to the file that needs mending.
  EXPECT_FALSE(check_scene_file(ce.engine, "MainMenu.json", error));
  EXPECT_EQ(error, "assets/settings/menu.json: field 'VehicleCurrency[5]': expected a whole number");
}

// A faulty menu has no menu to go back to: the player reads the fault where the menu would be.
TEST_F(BrokenSceneTest, AFaultyMenuFileShowsItsFileAndFieldOnScreen) {
  auto path = assets_.dir() / "scenes" / "MainMenu.json";
  auto scene = read_json(path);
  // The place is given by position, so it depends on the order of objects and components in
  // MainMenu.json. If that order changes, this line and the path in the expected message must
  // change with it.
  scene["objects"][0]["components"][1]["garage_panel"] = "Canvas/NoSuchPanel";
  write_text(path, scene.dump());
  // Empties the list of faults and drops what earlier tests left there. The last check expects
  // exactly one fault and would otherwise count theirs too.
  take_scene_faults();

  ContentEngine ce;
  ce.engine.set_build_order(build_order());
  ce.engine.load_scene_now(kMenuScene);
  const std::string fault =
      "assets/scenes/MainMenu.json: field 'objects[0].components[1].garage_panel': no object 'Canvas/NoSuchPanel'";
  // Looked for straight after the load, without running a frame: the fault text must already be in
  // the scene by then.
  const engine::SceneObject* shown = ce.engine.find("SceneFaultText");
  ASSERT_NE(shown, nullptr);
  // A search and not a comparison, because the text on screen may say more than the bare fault.
  EXPECT_NE(shown->get_component<engine::Text>()->text.find(fault), std::string::npos);
  EXPECT_EQ(take_scene_faults(), std::vector<std::string>{fault});
}

// The load and the return to the menu are two steps, and the checks stand between them. First the
// scene is active but empty, then one frame later the menu is there.
TEST_F(BrokenSceneTest, AFaultyGameplayFileBuildsNothingAndGoesBackToTheMenuWithOneLine) {
  auto path = assets_.dir() / "scenes" / "GamePlay.json";
  auto scene = read_json(path);
  // The key is spelt as the component knows the field; only the path after it is wrong. A key
  // unknown to the component would give a different message.
  scene["objects"][0]["components"][1]["RewadPanel"] = "Canvas/RewardPanel";
  write_text(path, scene.dump());

  engine::LogCapture log;
  ContentEngine ce;
  ce.engine.set_build_order(build_order());
  game::SaveData::_current_level_selected = 1;
  ce.engine.load_scene_now(kGamePlayScene);
  // No roots at all, not even those objects of the file that are without fault: a scene is built
  // whole or not at all.
  EXPECT_TRUE(ce.engine.active_scene()->roots().empty());
  // The static instance pointer would be set if a GameManager had come to life before the fault
  // stopped the load.
  EXPECT_EQ(game::GameManager::_instance.get(), nullptr);
  // The change of scene happens in a frame and not inside load_scene_now, so the name of the
  // active scene can be checked only after this call.
  ce.engine.frame(1.0f / 60.0f);
  EXPECT_EQ(ce.engine.active_scene()->name(), "MainMenu");
  // Exactly one line is wanted. A repeated report or a second attempt at the same load would bring
  // the count to two.
  EXPECT_EQ(log.count("assets/scenes/GamePlay.json: field 'objects[0].components[1].RewadPanel': no object "
                      "'Canvas/RewardPanel'; back to the menu"),
            1)
      << log.all();
}

TEST_F(BrokenSceneTest, AChangedFileIsWhatTheNextLoadBuilds) {
  auto path = assets_.dir() / "scenes" / "MainMenu.json";
  auto scene = read_json(path);
  // value(), not [], so that objects without a name (prototype instances) stay as they are.
  for (auto& root : scene["objects"])
    if (root.value("name", "") == "Canvas")
      for (auto& child : root["children"])
        if (child.value("name", "") == "CoinCounter") child["rect"]["position"] = {0, 200};
  write_text(path, scene.dump());
  ContentEngine ce;
  ce.engine.set_build_order(build_order());
  ce.engine.load_scene_now(kMenuScene);
  auto* coins = ce.engine.find("CoinCounter");
  ASSERT_NE(coins, nullptr);
  // The pair {0, 200} written into the JSON has to come back as x and y of the rectangle's
  // anchored position.
  EXPECT_EQ(coins->get_component<engine::UiRect>()->anchored_position, engine::Vec2(0.0f, 200.0f));
}

// Reads, checks and builds `text` as scenes/Test.json with `classes`: "" or the problem.
std::string build_text(const engine::ComponentClasses& classes, const std::string& text, engine::Engine& e) {
  engine::SceneDescription scene;
  SceneFile reader(source_assets(), classes);
  // A fault found while reading, such as a value of the wrong kind, carries the file name:
  // "assets/scenes/Test.json: field ...".
  if (!reader.read_text("Test.json", text, scene)) return reader.error();
  engine::SceneBuilder builder(classes, &e.clips());
  // A fault found here, such as a path to no object, starts at "field ..." without a file. The two
  // forms let the tests below tell which stage refused a text.
  if (!builder.check(scene)) return builder.error();
  // Reached only when reading and checking have both passed, so a refused text leaves no objects
  // in the engine.
  builder.build(e, scene);
  return std::string();
}

// A component with lists of objects and pictures (a promotion banner, a shop's panels).
class Gallery : public engine::Component {
 public:
  // Written in JSON as paths such as "A/B"; building turns each path into a reference to the
  // object, in the order of the list.
  std::vector<engine::Ref<engine::SceneObject>> panels;
  // Registered with FieldTable::pictures and not as a plain field, so the strings are looked up as
  // pictures: ["coin", "moon"] is refused at sprites[1].
  std::vector<std::string> sprites;
  const engine::FieldTable* fields() const override {
    // Made at the first call and shared by all Gallery components. It can be shared because it
    // holds pointers to members, not the values of one object.
    static const engine::FieldTable table("Gallery",
                                          {
                                              engine::FieldTable::field<Gallery>("panels", &Gallery::panels),
                                              engine::FieldTable::pictures<Gallery>("sprites", &Gallery::sprites),
                                          });
    return &table;
  }
};

TEST(SceneFieldListsTest, ListsOfObjectsAndPicturesAreCheckedAndResolved) {
  // A copy of the game's classes, so Gallery is known to this test alone.
  auto classes = scene_classes();
  classes.add<Gallery>("Gallery");
  // Both arguments are pasted in as JSON, brackets included. The component sits on G, the second
  // root, which is why the faults below lie under objects[1].
  auto load = [&](const std::string& panels, const std::string& sprites, engine::Engine& e) {
    return build_text(classes,
                      R"({"objects": [{"name": "A", "children": [{"name": "B"}]},
        {"name": "G", "components": [{"type": "Gallery", "panels": )" +
                          panels + R"(, "sprites": )" + sprites + "}]}]}",
                      e);
  };
  {
    ContentEngine ce;
    ASSERT_EQ(load(R"(["A/B", "A"])", R"(["coin", "home"])", ce.engine), "");
    auto* g = ce.engine.find("G")->get_component<Gallery>();
    ASSERT_EQ(g->panels.size(), 2u);
    EXPECT_EQ(g->panels[0]->name(), "B");
    EXPECT_EQ(g->panels[1]->name(), "A");
    EXPECT_EQ(g->sprites, (std::vector<std::string>{"coin", "home"}));
  }
  // One engine serves the three refusals, since none of them gets as far as building.
  ContentEngine ce;
  EXPECT_EQ(load(R"(["A", "Nope"])", "[]", ce.engine), "field 'objects[1].components[0].panels[1]': no object 'Nope'");
  EXPECT_EQ(load("[]", R"(["coin", "moon"])", ce.engine),
            "field 'objects[1].components[0].sprites[1]': no picture 'moon'");
  // A single text in place of a list is a wrong kind of value, which the reader finds, so this
  // message has the file name in front.
  EXPECT_EQ(load(R"("A")", "[]", ce.engine),
            "assets/scenes/Test.json: field 'objects[1].components[0].panels': expected a list of paths to objects");
}

// A list of records, one column per member.
class Shelf : public engine::Component {
 public:
  struct Item {
    std::string label;
    int price = 0;
    std::string picture;
  };
  std::vector<Item> items;
  const engine::FieldTable* fields() const override {
    using engine::FieldTable;
    // The three columns share the name "items" and fill the same vector, each writing one member
    // of the records. Row i of the vector is made of value i of every column given, so columns of
    // different lengths cannot be matched up.
    static const FieldTable table("Shelf",
                                  {
                                      FieldTable::column<Shelf>("items", &Shelf::items, "label", &Item::label),
                                      FieldTable::column<Shelf>("items", &Shelf::items, "price", &Item::price),
                                      FieldTable::column<Shelf>("items", &Shelf::items, "picture", &Item::picture),
                                  });
    return &table;
  }
};

TEST(SceneFieldListsTest, ColumnsFillAListOfRecordsAndMustBeOfOneLength) {
  auto classes = scene_classes();
  classes.add<Shelf>("Shelf");
  auto load = [&](const std::string& columns, engine::Engine& e) {
    return build_text(classes, R"({"objects": [{"name": "S", "components": [{"type": "Shelf", )" + columns + "}]}]}",
                      e);
  };
  {
    ContentEngine ce;
    // "items.label" is one key with a dot in it, not an object inside an object. The second label
    // "b" and the second price 7 meet in items[1].
    ASSERT_EQ(load(R"("items.label": ["a", "b"], "items.price": [5, 7], "items.picture": ["coin", "coin"])", ce.engine),
              "");
    const auto& items = ce.engine.find("S")->get_component<Shelf>()->items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].label, "b");
    EXPECT_EQ(items[1].price, 7);
    EXPECT_EQ(items[0].picture, "coin");
  }
  ContentEngine ce;
  // Two labels against one price: the message blames the price column and quotes the label column
  // as the measure.
  EXPECT_EQ(load(R"("items.label": ["a", "b"], "items.price": [5])", ce.engine),
            "field 'objects[0].components[0].items.price': 'items.label' has 2 values and this 1; every column of "
            "'items' needs one per entry");
  // A number in quotes is not converted; the reader refuses it before any lengths are compared.
  EXPECT_EQ(load(R"("items.price": ["5"])", ce.engine),
            "assets/scenes/Test.json: field 'objects[0].components[0].items.price': expected a list of whole numbers");
}

}  // namespace
}  // namespace content::testing
