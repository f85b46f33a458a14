#include "app/host/MainLoop.h"

#include <emscripten.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/GameRun.h"
#include "engine/Log.h"
#include "engine/host/WebPaths.h"
#include "engine/text/Messages.h"

namespace app {
namespace {

EM_JS(int, storage_ready, (), {
  const s = Module.marvaneStorage;
  return s && s.ready && s.lock !== "asking" ? 1 : 0;
});
// A log line to the console, where a page's developer reads it, and to the page, which follows the
// scenes from their "scene loaded:" lines (index.html's note on keys and full-screen button show
// only under the start-up ones).
EM_JS(void, page_log, (const char* line), {
  const text = UTF8ToString(line);
  console.log(text);
  if (Module.marvaneLogLine) Module.marvaneLogLine(text);
});
EM_JS(void, page_run_ended, (int code), {
  if (Module.marvaneEnded) Module.marvaneEnded(code);
});

// The page's own texts (index.html keeps English ones until the game has chosen its language).
EM_JS(void, page_texts, (const char* language, const char* full_screen, const char* keys, const char* turn_phone,
                         const char* another_tab, const char* storage_refused), {
  if (!Module.marvaneTexts) return;
  Module.marvaneTexts({
    language : UTF8ToString(language),
    fullScreen : UTF8ToString(full_screen),
    keys : UTF8ToString(keys),
    turnPhone : UTF8ToString(turn_phone),
    anotherTab : UTF8ToString(another_tab),
    storageRefused : UTF8ToString(storage_refused)
  });
});

// "?level=1&autopilot" -> "--level", "1", "--autopilot", one a line; the page decodes the fields.
EM_JS(char*, query_words, (), {
  const words = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    words.push("--" + key);
    if (value !== "") words.push(value);
  });
  return stringToNewUTF8(words.join("\n"));
});

// The player's folder on IndexedDB, read in before the first frame starts the game; where the
// browser refuses (no IndexedDB, a private window, no quota) it stays in memory and says why.
// All the site's tabs share the folder: the one holding its Web Lock writes it (engine/DataDirLock.h),
// held until the run ends or the tab goes. A reload may ask before the page it replaces has let
// go, so a taken lock is asked for again for a second before another tab is taken to hold it.
// Once both have answered the game starts at once, not at the next frame callback (the page's first
// ones come late while the browser lays it out).
EM_JS(void, mount_storage, (const char* folder), {
  const s = Module.marvaneStorage = {ready : false, kept : false, refused : "", lock : "asking"};
  s.settled = function() {
    if (s.ready && s.lock !== "asking") setTimeout(function() { Module._marvane_storage_settled(); }, 0);
  };
  const path = UTF8ToString(folder);
  const ask = function(tries) {
    navigator.locks.request("marvane:" + path, {ifAvailable : true}, function(lock) {
      if (!lock) {
        if (tries > 1) setTimeout(function() { ask(tries - 1); }, 50);
        else {
          s.lock = "taken";
          s.settled();
        }
        return;
      }
      s.lock = "held";
      s.settled();
      return new Promise(function(resolve) { s.releaseLock = resolve; });
    }).catch(function() {
      s.lock = "none";
      s.settled();
    });
  };
  if (navigator.locks && navigator.locks.request) ask(20);
  else s.lock = "none";
  FS.mkdir(path);
  try {
    if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
    FS.mount(IDBFS, {}, path);
  } catch (e) {
    s.refused = String(e.message || e);
    s.ready = true;
    s.settled();
    return;
  }
  FS.syncfs(true, function(err) {
    if (err) s.refused = String(err.message || err);
    else s.kept = true;
    s.ready = true;
    s.settled();
  });
});

// Gives the page its texts in the current language, again after each switch of language.
void show_page_texts() {
  static unsigned shown = 0;
  const unsigned now = engine::Messages::generation();
  if (now == shown) return;
  shown = now;
  // The language tag the page's <html lang> takes: "pt_BR" -> "pt-BR".
  std::string tag = engine::Messages::language();
  if (const size_t at = tag.find('_'); at != std::string::npos) tag[at] = '-';
  // TRANSLATORS: the web page's button at its top-right corner that puts the game in full screen.
  const std::string full_screen = engine::tr("page", "Full screen");
  // TRANSLATORS: the web page's note under the game for a keyboard, shown for its first seconds.
  const std::string keys = engine::tr("page", "Arrows or WASD drive · Space brakes · Escape pauses or goes back · Enter confirms");
  // TRANSLATORS: the web page's note under the game when a phone is held upright.
  const std::string turn_phone = engine::tr("page", "Turn your phone for a bigger view");
  // TRANSLATORS: the web page's red notice when the game is already open in another tab of the browser.
  const std::string another_tab = engine::tr("page", "Your progress will not be saved here: Marvane is open in another tab.");
  // TRANSLATORS: the web page's red notice when the browser gives the page no storage (a private window, say).
  const std::string refused = engine::tr("page", "Your progress will not be saved: this browser refused its storage.");
  page_texts(tag.c_str(), full_screen.c_str(), keys.c_str(), turn_phone.c_str(), another_tab.c_str(), refused.c_str());
}

// The run the browser's frame callback drives. It outlives main(), which returns at once.
struct PageRun {
  Options options;
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
  std::unique_ptr<GameRun> run;
  bool over = false;
};

PageRun& page() {
  static PageRun p;
  return p;
}

void finish(int code) {
  PageRun& p = page();
  p.over = true;
  p.run.reset();
  p.out->flush();
  p.err->flush();
  emscripten_cancel_main_loop();
  page_run_ended(code);
}

// Starts the game once the player's folder is read in from IndexedDB (before the game opens its
// store); false while it is not, or when the start failed.
bool game_started() {
  PageRun& p = page();
  if (p.run) return true;
  if (p.over || !storage_ready()) return false;
  GameRun::Started started = GameRun::start(p.options, *p.out, *p.err);
  if (!started.run) {
    finish(started.code);
    return false;
  }
  p.run = std::move(started.run);
  return true;
}

void frame() {
  PageRun& p = page();
  if (p.over || !game_started()) return;
  show_page_texts();
  if (!p.run->frame()) finish(p.run->stop());
}

}  // namespace

// The storage's answers call it (mount_storage).
extern "C" EMSCRIPTEN_KEEPALIVE void marvane_storage_settled() { game_started(); }

// The page calls it when it is hidden or closed, so nothing the store holds is left behind.
extern "C" EMSCRIPTEN_KEEPALIVE void marvane_page_hidden() {
  if (page().run) page().run->save();
}

std::vector<std::string> program_arguments(int, char**) {
  char* text = query_words();
  std::vector<std::string> args;
  std::string all = text ? text : "";
  std::free(text);
  for (size_t at = 0; !all.empty() && at <= all.size();) {
    const size_t nl = all.find('\n', at);
    args.push_back(all.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  return args;
}

int run_main_loop(const Options& options, std::ostream& out, std::ostream& err) {
  PageRun& p = page();
  p.options = options;
  p.out = &out;
  p.err = &err;
  engine::attach_log_sink([](std::string_view line) { page_log(std::string(line).c_str()); });
  mount_storage(engine::kWebDataDir);
  // The browser paces the frames (requestAnimationFrame); simulate_infinite_loop keeps the run.
  emscripten_set_main_loop(frame, 0, 1);
  return 0;
}

}  // namespace app
