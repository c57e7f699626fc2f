// The browser build against its baselines, each pair measured in the same run (after tools/web-build --bench, a release
// build with its package):
//   transfer size: the page's files gzipped (as a web server sends them) against the desktop package (.deb);
//   start: navigation to the first frame of "Home" against a bare SDL2 page's first frame (median of 7 each);
//   drawing: a frame of 200 balloons in headless chromium (WebGL on the CPU) against the native software renderer.
// node bench/web/run.mjs [path of the .deb]
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { launchBrowser, root, startSite } from "../../tests/web/harness.mjs";

const deb = process.argv[2] || path.join(root, "build/release/skypop_0.1_amd64.deb");
const web = path.join(root, "build/web");
const page = ["index.html", "skypop.js", "skypop.wasm", "skypop.data"];
const gz = page.map((f) => zlib.gzipSync(fs.readFileSync(path.join(web, f)), { level: 9 }).length);
const pageBytes = gz.reduce((a, b) => a + b, 0);
const debBytes = fs.statSync(deb).size;
console.log(`transfer: page ${(pageBytes / 1e6).toFixed(2)} MB gzipped (${page.map((f, i) => `${f} ${(gz[i] / 1e3).toFixed(0)} kB`).join(", ")}); ` +
            `package ${(debBytes / 1e6).toFixed(2)} MB; ratio ${(pageBytes / debBytes).toFixed(2)}`);

const site = await startSite(path.join(root, "build"));
const browser = await launchBrowser();
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
async function firstFrame(url) {
  const ctx = await browser.createBrowserContext();
  const p = await ctx.newPage();
  await p.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
  await p.goto(url);
  await p.waitForFunction(() => performance.getEntriesByName("skypop-first-frame").length > 0, { timeout: 60000 });
  const ms = await p.evaluate(() => performance.getEntriesByName("skypop-first-frame")[0].startTime);
  await ctx.close();
  return ms;
}
const game = [], bare = [];
for (let i = 0; i < 7; ++i) {
  // Alternated, so that a slow moment of a shared machine falls on both.
  bare.push(await firstFrame(`${site.url}/web-bench/bench_web_bare.html`));
  game.push(await firstFrame(`${site.url}/web/index.html?scene=Startup`));
}
console.log(`start: game ${median(game).toFixed(0)} ms to the first frame of Home, bare SDL2 page ${median(bare).toFixed(0)} ms; ` +
            `ratio ${(median(game) / median(bare)).toFixed(2)}`);

const p = await browser.newPage();
await p.setViewport({ width: 540, height: 960, deviceScaleFactor: 1 });
const lines = [];
p.on("console", (m) => lines.push(m.text()));
await p.goto(`${site.url}/web-bench/bench_web_balloons.html`);
await p.waitForFunction(() => true);
const deadline = Date.now() + 120000;
while (!lines.some((l) => l.startsWith("frame_ms")) && Date.now() < deadline) await new Promise((ok) => setTimeout(ok, 100));
const webMs = Number((lines.find((l) => l.startsWith("frame_ms")) || "frame_ms NaN").split(" ")[1]);
const nativeOut = String(execFileSync(path.join(root, "build/release/bench/bench_web_balloons_native"), { cwd: root }));
const nativeMs = Number(nativeOut.split(" ")[1]);
console.log(`drawing 200 balloons: chromium ${webMs.toFixed(2)} ms a frame, native software renderer ${nativeMs.toFixed(2)} ms; ` +
            `ratio ${(webMs / nativeMs).toFixed(2)}`);
await browser.close();
await site.close();
