// The web page's figures in headless chromium (docs/performance.md): navigation to the first
// frame and to the menu, level 1's frame intervals, and the tab's memory.
//   node --experimental-websocket measure.mjs DEVTOOLS_URL SITE_URL [RUNS] [SETTLE_SECONDS]
// SETTLE_SECONDS (default 2) is how long the level runs before its frames are measured; past about
// 10 the automatic quality has settled, and the car stands (the autopilot would have parked).
// Prints one JSON line per run and the medians. The site is served by tools/web/serve.mjs.
import {DevTools, Page} from "../../tests/web/devtools.mjs";

const [devtoolsUrl, site, runsText, settleText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const settle = Number(settleText || 2);
const median = (xs) => typeof xs[0] === "string" ? xs[Math.floor(xs.length / 2)]
                                                 : [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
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
  // Level 1 with the autopilot: the browser's frame intervals over 5 s of driving, as a player sees them.
  await page.navigate(site + (settle > 5 ? "?level=1&seconds=90" : "?level=1&autopilot&seconds=60"));
  await page.line((l) => l.startsWith("scene loaded: GamePlay"), 60);
  await new Promise((r) => setTimeout(r, settle * 1000));
  const {result} = await page.send("Runtime.evaluate", {awaitPromise: true, returnByValue: true, expression: `
    new Promise((resolve) => {
      const times = [];
      const step = (t) => { times.push(t); if (t - times[0] < 5000) requestAnimationFrame(step); else resolve(times); };
      requestAnimationFrame(step);
    })`});
  const gaps = result.value.slice(1).map((t, i) => t - result.value[i]).sort((a, b) => a - b);
  figures.level1_frame_median_ms = Math.round(median(gaps) * 10) / 10;
  figures.level1_frame_p99_ms = Math.round(gaps[Math.floor(gaps.length * 0.99)] * 10) / 10;
  // The intervals are whole display frames, so the median jumps from 33 to 17 ms at once: the mean
  // and the share of frames shown at the display's own rate say how near it is.
  figures.level1_frame_mean_ms = Math.round((result.value.at(-1) - result.value[0]) / gaps.length * 10) / 10;
  figures.level1_one_display_frame_share = Math.round(gaps.filter((g) => g < 25).length / gaps.length * 100) / 100;
  figures.quality = page.lines.filter((l) => l.startsWith("quality auto:")).map((l) => l.split(" ")[2]).join(">") || "kept";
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
