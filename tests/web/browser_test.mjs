// The web page in a real browser: headless chromium over its DevTools protocol plays the page
// the way a player would and checks what the game reports on the console.
//   node --experimental-websocket browser_test.mjs DEVTOOLS_URL SITE_URL SCREENSHOT_DIR
// Prints one line per check and "N passed, N failed"; exits 1 when a check failed.
import fs from "node:fs";
import path from "node:path";
import {DevTools, Page} from "./devtools.mjs";
import {decodePng} from "./png.mjs";

const [devtoolsUrl, site, shots] = process.argv.slice(2);
const results = [];
function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? "ok" : "FAILED"}: ${name}${detail ? " (" + detail + ")" : ""}`);
}
const pause = (seconds) => new Promise((r) => setTimeout(r, seconds * 1000));

// Where the menu's buttons are in a 1280x720 window (the layout of assets/scenes/MainMenu.json):
// the daily calendar's claim and close buttons over the menu on a fresh start, then PLAY.
const kClaim = {x: 640, y: 590};
const kCloseReward = {x: 640, y: 482};  // "OK" under the prize, which closes the calendar too
const kPlay = {x: 640, y: 482};
const kBesideCalendar = {x: 20, y: 300};  // left of the calendar, below BACK: the 3D view, dimmed
const kSettings = {x: 880, y: 632};  // the menu's settings button
const kLanguage = {x: 495, y: 616};  // the settings panel's language entry (assets/scenes/Shared/SettingsPanel.json)

// The page's full-screen button: whether a click at its middle reaches it (a faded one lets clicks
// through to the game), and where it is.
const fullScreenButton = "(b => (r => ({" +
    "takesClicks: document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b, bottom: r.bottom, " +
    "frameTop: document.getElementById('canvas').getBoundingClientRect().top}))(b.getBoundingClientRect()))" +
    "(document.getElementById('fullscreen'))";
const kTopEdgeAtCorner = {x: 1250, y: 2};  // the window's top edge above the button
const kOnButton = {x: 1225, y: 24};
const kCoins = {x: 1130, y: 56};  // the menu's coins panel, under the button's corner

const tools = await DevTools.connect(devtoolsUrl);
try {
  const page = await Page.open(tools, 1280, 720);

  // A fresh profile: what a new player starts with.
  await page.navigate(site + "?frames=30");
  const fresh = await page.summary(60);
  check("the page starts the game and prints its summary", fresh !== undefined,
        fresh ? `coins ${fresh.coins}, saving ${fresh.saving}` : page.lines.slice(-3).join(" | "));

  // Level 1 by the autopilot: won and paid. The run ends after its game seconds.
  await page.navigate(site + "?level=1&autopilot&seconds=20");
  const won = await page.summary(120);
  const keysNoteAway = "document.getElementById('keys').classList.contains('away')";
  const levelButton = await page.evaluate(fullScreenButton);
  check("a level opened from the address shows no note on keys nor full-screen button over its own",
        (await page.evaluate(keysNoteAway)) === true && levelButton?.takesClicks === false, JSON.stringify(levelButton));
  check("level 1 played by the autopilot is won", won?.outcome === "won", won && `outcome ${won.outcome}`);
  check("the win pays 25 coins", fresh && won && won.coins === fresh.coins + 25,
        won && `${fresh?.coins} -> ${won.coins}`);
  // The last commit reaches IndexedDB before the page goes.
  for (let i = 0; i < 100 && (await page.evaluate("Module.marvaneStorage.writing")); ++i) await pause(0.1);

  // A reload in the same profile: the coins and the unlock were kept.
  await page.navigate(site + "?frames=30");
  const kept = await page.summary(60);
  check("a reload keeps the coins", kept && won && kept.coins === won.coins, kept && `coins ${kept.coins}`);
  check("a reload keeps the unlocked level", kept && won && kept.levels_unlocked === won.levels_unlocked &&
        kept.levels_unlocked >= 1, kept && `levels_unlocked ${kept.levels_unlocked}`);

  // The menu by touch: the calendar over it is claimed and closed, then PLAY opens the level pages.
  await page.navigate(site + "?seconds=14");
  // The note on keys shows under the start-up scenes only: the menu has buttons along the bottom.
  await page.line((l) => l.startsWith("scene loaded: Intro"), 60);
  const noteAtStart = await page.evaluate(keysNoteAway);
  const buttonAtStart = await page.evaluate(fullScreenButton);
  const menu = await page.line((l) => l.startsWith("scene loaded: MainMenu"), 60);
  await pause(3);
  const noteInMenu = await page.evaluate(keysNoteAway);
  check("the note on keys shows during the start-up and goes when the menu comes",
        noteAtStart === false && noteInMenu === true, `away at the start ${noteAtStart}, in the menu ${noteInMenu}`);
  // So does the full-screen button over the coins panel; the mouse at the top edge above it brings
  // it back, and it goes once the mouse leaves it for the corner's own buttons.
  const buttonInMenu = await page.evaluate(fullScreenButton);
  const buttonAfter = [];
  for (const point of [kTopEdgeAtCorner, kOnButton, kCoins]) {
    await page.mouseTo(point.x, point.y);
    buttonAfter.push((await page.evaluate(fullScreenButton))?.takesClicks);
  }
  check("the full-screen button shows during the start-up, then only while the mouse is at the top edge or on it",
        buttonAtStart?.takesClicks === true && buttonInMenu?.takesClicks === false &&
        JSON.stringify(buttonAfter) === "[true,true,false]",
        `at the start ${buttonAtStart?.takesClicks}, in the menu ${buttonInMenu?.takesClicks}, ` +
        `top edge / on it / coins ${buttonAfter.join(" / ")}`);
  // The menu's 3D view shows, dimmed, beside the calendar (a browser wipes an image only blitted).
  const calendar = await page.screenshot();
  fs.writeFileSync(path.join(shots, "web-calendar-1280x720.png"), calendar);
  const beside = decodePng(calendar).pixel(kBesideCalendar.x, kBesideCalendar.y);
  check("the 3D view shows under the dimmed calendar", Math.max(...beside) > 40, `colour ${beside.join("/")}`);
  await page.touch(kClaim.x, kClaim.y);
  await pause(0.8);
  await page.touch(kCloseReward.x, kCloseReward.y);
  await pause(0.8);
  await page.touch(kPlay.x, kPlay.y);
  await pause(1.5);
  const png = await page.screenshot();
  fs.writeFileSync(path.join(shots, "web-level-pages-1280x720.png"), png);
  const touched = await page.summary(60);
  check("a touch on PLAY opens the level pages", menu && touched?.panel === "level_panel_parent",
        touched ? `scene ${touched.scene}, panel ${touched.panel}` : "no summary");
  // A PNG of a drawn page is far larger than one of a blank one (a few hundred bytes).
  check("the screenshot is not blank", png.length > 20000, `${png.length} bytes`);

  // The keyboard as on the desktop: with the calendar claimed, Escape on the menu asks to quit.
  await page.navigate(site + "?seconds=10");
  const again = await page.line((l) => l.startsWith("scene loaded: MainMenu"), 60);
  await pause(2);
  await page.key("Escape", 27);
  const escaped = await page.summary(60);
  check("Escape on the menu opens the quit panel", again && escaped?.panel === "QuitPanel",
        escaped ? `panel ${escaped.panel}` : "no summary");

  // A browser that refuses its storage (a private window, no quota): the game runs, saves
  // nothing and says so on screen.
  const refusing = await Page.open(tools, 1280, 720);
  await refusing.addInitScript(
      "Object.defineProperty(window, 'indexedDB', {get() { throw new DOMException('denied', 'SecurityError'); }});");
  await refusing.navigate(site + "?frames=60");
  const unsaved = await refusing.summary(60);
  check("with storage refused the game still runs", unsaved?.frames === 60, unsaved && `frames ${unsaved.frames}`);
  check("with storage refused the summary says it is not saving", unsaved?.saving === false,
        unsaved && `saving ${unsaved.saving}`);
  const notice = await refusing.evaluate(
      "(e => e.style.display !== 'none' && e.textContent)(document.getElementById('notice'))");
  check('with storage refused the page says "progress will not be saved"',
        typeof notice === "string" && notice.includes("progress will not be saved"), String(notice));

  // A phone held upright: the game plays in a landscape frame across the width.
  const upright = await Page.open(tools, 1080, 2400, true);
  await upright.navigate(site + "?seconds=12");
  const size = (await upright.line((l) => /^window: .* pixels/.test(l), 60))?.match(/ (\d+)x(\d+) pixels/);
  check("on a portrait screen the game gets a 16:9 frame", size && size[1] === "1080" && size[2] === "607",
        size ? `${size[1]}x${size[2]}` : "no window line");
  // Past the start-up the button stays, above the frame.
  await upright.line((l) => l.startsWith("scene loaded: MainMenu"), 60);
  const uprightButton = await upright.evaluate(fullScreenButton);
  check("on a portrait screen the full-screen button stays above the game's frame",
        uprightButton?.takesClicks === true && uprightButton.bottom <= uprightButton.frameTop, JSON.stringify(uprightButton));
  fs.writeFileSync(path.join(shots, "web-portrait-1080x2400.png"), await upright.screenshot());
  await tools.send("Target.closeTarget", {targetId: (await upright.send("Target.getTargetInfo")).targetInfo.targetId});

  // Two tabs of the site share its storage: the first one writes it, a second one plays without
  // saving and says so.
  // (A tab in the background draws no frames, but it holds its lock.)
  await page.navigate(site + "?seconds=30");
  let holding = false;
  for (let i = 0; i < 600 && !holding; ++i) {
    holding = (await page.evaluate("(self.Module && Module.marvaneStorage && Module.marvaneStorage.lock) || ''")) === "held";
    if (!holding) await pause(0.1);
  }
  const second = await Page.open(tools, 1280, 720);
  await second.navigate(site + "?frames=30");
  const secondRun = await second.summary(60);
  check("a second tab plays without saving", holding && secondRun?.frames === 30 && secondRun.saving === false,
        secondRun && `saving ${secondRun.saving}`);
  const secondNotice = await second.evaluate("document.getElementById('notice').textContent");
  check("the second tab says its progress will not be saved",
        typeof secondNotice === "string" && secondNotice.includes("another tab"), String(secondNotice));
  check("the first tab keeps the storage's lock", (await page.evaluate("Module.marvaneStorage.lock")) === "held");

  // The page speaks the language the query names, else the browser's own (navigator.languages,
  // which the page's environment takes its LANG from), from the same catalogues as the desktop.
  // Each in a tab of its own, after the checks of the site's storage.
  const german = await Page.open(tools, 1280, 720);
  await german.navigate(site + "?locale=de&seconds=9");
  await german.line((l) => l.startsWith("scene loaded: MainMenu"), 60);
  await pause(3);
  fs.writeFileSync(path.join(shots, "web-menu-de-1280x720.png"), await german.screenshot());
  const spokenDe = await german.summary(60);
  check("?locale=de shows the German texts", spokenDe?.language === "de" && spokenDe?.play === "SPIELEN",
        spokenDe && `language ${spokenDe.language}, PLAY reads ${spokenDe.play}`);
  // The page's own words come from the same catalogue.
  const pageDe = await german.evaluate(
      "[document.documentElement.lang, document.getElementById('fullscreen').textContent, document.getElementById('keys').textContent]");
  check("the German page's button and keys note are German",
        Array.isArray(pageDe) && pageDe[0] === "de" && pageDe[1] === "Vollbild" && pageDe[2].includes("Leertaste"),
        JSON.stringify(pageDe));
  const russian = await Page.open(tools, 1280, 720);
  await russian.addInitScript("Object.defineProperty(navigator, 'languages', {get() { return ['ru-RU', 'en']; }});");
  await russian.navigate(site + "?seconds=9");
  await russian.line((l) => l.startsWith("scene loaded: MainMenu"), 60);
  await pause(3);
  fs.writeFileSync(path.join(shots, "web-menu-ru-1280x720.png"), await russian.screenshot());
  const spokenRu = await russian.summary(60);
  check("a browser speaking Russian gets the Russian texts", spokenRu?.language === "ru" && spokenRu?.play === "ИГРАТЬ",
        spokenRu && `language ${spokenRu.language}, PLAY reads ${spokenRu.play}`);

  // A switch of language in the settings panel changes the page's words too, at once. Last: the
  // choice is stored in the profile the other tabs share.
  const switching = await Page.open(tools, 1280, 720);
  await switching.navigate(site + "?seconds=20");
  await switching.line((l) => l.startsWith("scene loaded: MainMenu"), 60);
  await pause(2);
  const fullScreenText = "document.getElementById('fullscreen').textContent";
  const before = await switching.evaluate(fullScreenText);
  await switching.touch(kSettings.x, kSettings.y);
  await pause(1);
  for (let i = 0; i < 2; ++i) {  // AUTO -> ENGLISH -> DEUTSCH
    await switching.touch(kLanguage.x, kLanguage.y);
    await pause(0.8);
  }
  const after = await switching.evaluate(fullScreenText);
  check("choosing German in the settings makes the page's button German", before === "Full screen" && after === "Vollbild",
        `${before} -> ${after}`);
} finally {
  tools.close();
}
const failed = results.filter((ok) => !ok).length;
console.log(`${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
