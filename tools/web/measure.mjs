// The web page's figures in headless chromium (docs/performance.md): navigation to the first
// frame and to the menu, level 1's frame times with --bench, and the tab's memory.
//   node --experimental-websocket measure.mjs DEVTOOLS_URL SITE_URL [RUNS]
// Prints one JSON line per run and the medians. The site is served by tools/web/serve.mjs.
import {DevTools, Page} from "../../tests/web/devtools.mjs";

const [devtoolsUrl, site, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const tools = await DevTools.connect(devtoolsUrl);
const all = [];
for (let run = 0; run < runs; ++run) {
  // A fresh page each run; the browser's HTTP cache is off (the server says no-store).
  const page = await Page.open(tools, 1280, 720);
  const stamps = {};
  tools.on((m) => {
    if (m.sessionId !== page.session || m.method !== "Runtime.consoleAPICalled") return;
    const text = String(m.params.args[0]?.value ?? "");
    for (const [key, start] of [["ready", "marvane: page ready"], ["first_frame", "scene loaded: Splash"],
                                ["menu", "scene loaded: MainMenu"]])
      if (text.startsWith(start) && !(key in stamps)) stamps[key] = m.params.timestamp;
  });
  const t0 = Date.now();
  await page.navigate(site);
  await page.line((l) => l.startsWith("scene loaded: MainMenu"), 60);
  // The game's "first frame" is the one after its first scene is built; the log says when that is.
  const figures = {ready_ms: stamps.ready - t0, first_frame_ms: stamps.first_frame - t0, menu_ms: stamps.menu - t0};
  await page.navigate(site + "?level=1&autopilot&seconds=10&bench");
  const bench = await page.line((l) => l.startsWith('{"bench"'), 120);
  if (bench) {
    const b = JSON.parse(bench).bench;
    figures.level1_frame_median_ms = b.frame_ms.median;
    figures.level1_frame_p99_ms = b.frame_ms.p99;
    figures.frames = b.frames;
  }
  const metrics = Object.fromEntries((await page.send("Performance.getMetrics").catch(() => ({metrics: []}))).metrics
                                         .map((m) => [m.name, m.value]));
  figures.wasm_memory_mb = Math.round((await page.evaluate("HEAP8.length")) / 1048576);
  figures.js_heap_mb = Math.round((metrics.JSHeapTotalSize || 0) / 1048576);
  console.log(JSON.stringify(figures));
  all.push(figures);
  await tools.send("Target.closeTarget", {targetId: (await page.send("Target.getTargetInfo")).targetInfo.targetId});
}
const keys = Object.keys(all[0]);
console.log("median " + JSON.stringify(Object.fromEntries(keys.map((k) => [k, median(all.map((f) => f[k]))]))));
tools.close();
process.exit(0);
