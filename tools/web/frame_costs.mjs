// Where a level frame's drawing goes in the browser: level 1 with the autopilot, its frames taken in
// turn whole and with one part of the frame left out (WebGL calls wrapped in the page), each with
// the browser's mean frame interval and the GPU process's CPU time a frame (docs/performance.md).
//   node --experimental-websocket frame_costs.mjs DEVTOOLS_URL SITE_URL [ROUNDS, default 3]
// The browser must run on this machine (the GPU process's time is read from /proc). A draw goes to
// the canvas when no framebuffer is bound: the interface and, on the web, the 3D view's copy (a blit).
// A software renderer's worker threads spin while they wait, so their CPU time a frame overstates the
// work once both cores are busy; the mean interval is the figure to compare.
import fs from "node:fs";
import {execFileSync} from "node:child_process";
import {DevTools, Page} from "../../tests/web/devtools.mjs";

const [devtoolsUrl, site, roundsText] = process.argv.slice(2);
const rounds = Number(roundsText || 3);
const pause = (seconds) => new Promise((r) => setTimeout(r, seconds * 1000));
const parts = {
  whole: "the whole frame",
  interface: "without the interface",
  view: "without the 3D view's draws",
  copy: "without the 3D view's copy to the canvas",
};

const gpuProcess = execFileSync("pgrep", ["-f", "--", "--type=gpu-process"]).toString().trim().split("\n")[0];
const gpuCpuMs = () => {
  const fields = fs.readFileSync(`/proc/${gpuProcess}/stat`, "utf8").split(") ")[1].split(" ");
  return (Number(fields[11]) + Number(fields[12])) * 1000 / 100;  // utime + stime, in ticks of 1/100 s
};

const tools = await DevTools.connect(devtoolsUrl);
const page = await Page.open(tools, 1280, 720);
await page.navigate(site + "?level=1&autopilot&seconds=" + (20 + rounds * 30));
await page.line((l) => l.startsWith("scene loaded: GamePlay"), 60);
await pause(2);
await page.evaluate(`(() => {
  const gl = GLctx;
  const toCanvas = () => gl.getParameter(gl.DRAW_FRAMEBUFFER_BINDING) === null;
  window.leftOut = "whole";
  for (const name of ["drawElements", "drawElementsInstanced", "drawArrays", "drawArraysInstanced"]) {
    const draw = gl[name].bind(gl);
    gl[name] = function(...args) {
      if (window.leftOut === (toCanvas() ? "interface" : "view")) return;
      return draw(...args);
    };
  }
  const blit = gl.blitFramebuffer.bind(gl);
  gl.blitFramebuffer = function(...args) { if (window.leftOut !== "copy" || !toCanvas()) return blit(...args); };
  window.framesShown = 0;
  const count = () => { ++window.framesShown; requestAnimationFrame(count); };
  requestAnimationFrame(count);
})()`);
const results = {};
for (let round = 0; round < rounds; ++round) {
  for (const part of Object.keys(parts)) {
    await page.evaluate(`window.leftOut = "${part}"`);
    await pause(1);  // the frames under way finish
    const cpu0 = gpuCpuMs(), frames0 = await page.evaluate("window.framesShown"), t0 = Date.now();
    await pause(4);
    const cpu1 = gpuCpuMs(), frames1 = await page.evaluate("window.framesShown"), t1 = Date.now();
    const frames = frames1 - frames0;
    (results[part] ||= []).push({interval: (t1 - t0) / frames, cpu: (cpu1 - cpu0) / frames});
  }
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const [part, runs] of Object.entries(results)) {
  const interval = runs.map((r) => r.interval), cpu = runs.map((r) => r.cpu);
  console.log(`${parts[part].padEnd(42)} mean interval ${median(interval).toFixed(1)} ms ` +
              `(${Math.min(...interval).toFixed(1)}-${Math.max(...interval).toFixed(1)}), ` +
              `GPU process ${median(cpu).toFixed(0)} ms of CPU a frame`);
}
tools.close();
process.exit(0);
