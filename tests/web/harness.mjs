// What the browser tests stand on: a web server for build/web/ on 127.0.0.1, the sample ad service, and Debian's
// chromium driven headless through puppeteer-core. Nothing here reaches another host: the browser resolves no
// name but 127.0.0.1's.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";

export { startAdService, startSite } from "./servers.mjs";

export const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");

function which(name) {
  for (const dir of (process.env.PATH || "").split(":")) {
    const p = path.join(dir, name);
    if (dir && fs.existsSync(p)) return p;
  }
  throw new Error(`no ${name} on PATH (tools/install-deps web)`);
}

// Debian's chromium, headless, with nothing of its own going out (no updates, sync, QUIC, background fetches)
// and no host but 127.0.0.1. Sound is held until a tap, as a browser does for a page that nobody touched.
export async function launchBrowser() {
  const args = [
    "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
    "--disable-quic", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    "--autoplay-policy=user-gesture-required", "--disable-dev-shm-usage",
    // WebGL on the CPU, as a machine without a GPU has it.
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({ executablePath: which("chromium"), headless: true, args, protocolTimeout: 120000 });
}

// Polls fn in the page until it gives a truthy value; fails after the time given, saying what it waited for.
export async function waitFor(page, what, fn, arg, timeoutMs = 30000) {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const v = await page.evaluate(fn, arg);
    if (v) return v;
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

// The game's state (its dump), or null before it runs.
export async function dump(page) {
  return page.evaluate(() => skypopState());
}

export async function waitForScene(page, scene, timeoutMs = 30000) {
  return waitFor(page, `the scene ${scene}`, (s) => {
    const d = skypopState();
    return d && d.activeScene === s && d.frame > 2;
  }, scene, timeoutMs);
}

// The page point (CSS pixels) of the nth (from 0) active, visible object of that name, tag or component; null
// if there is none.
export async function locate(page, kind, what, nth = 0) {
  const at = await page.evaluate((k, w, n) => skypopLocate(k, w, n), kind, what, nth);
  if (!at) return null;
  const [x, y] = at.split(" ").map(Number);
  const box = await page.evaluate(() => { const r = Module.canvas.getBoundingClientRect(); return [r.width, r.height]; });
  return { x: x * box[0], y: (1 - y) * box[1] };
}

// A tap with the mouse (or with a finger, touch: true) on the object; waits until there is one to tap.
export async function tap(page, kind, what, { touch = false, timeoutMs = 15000 } = {}) {
  const deadline = Date.now() + timeoutMs;
  let at;
  while (!(at = await locate(page, kind, what))) {
    if (Date.now() > deadline) throw new Error(`nothing to tap: ${kind} ${what}`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
  if (touch) await page.touchscreen.tap(at.x, at.y);
  else await page.mouse.click(at.x, at.y, { delay: 40 });
  return at;
}

// Opens the game; query is the page's (the game's command line).
export async function openGame(browser, site, query = "", { width = 540, height = 960, touch = false } = {}) {
  const page = await browser.newPage();
  page.log = [];
  page.on("console", (m) => page.log.push(m.text()));
  page.on("pageerror", (e) => page.log.push("pageerror: " + e.message));
  // The game's state and lookups, in the page, for the conditions the tests wait for there.
  await page.evaluateOnNewDocument(() => {
    window.skypopState = () => {
      if (!window.Module || !Module.calledRun) return null;
      const p = Module._skypop_dump();
      const d = JSON.parse(Module.UTF8ToString(p));
      Module._free(p);
      return d;
    };
    window.skypopLocate = (kind, what, nth = 0) => {
      const p = Module.ccall("skypop_locate", "number", ["string", "string", "number"], [kind, what, nth]);
      const text = Module.UTF8ToString(p);
      Module._free(p);
      return text;
    };
  });
  await page.setViewport({ width, height, deviceScaleFactor: 1, hasTouch: touch, isMobile: touch });
  await page.goto(`${site.url}/index.html${query ? "?" + query : ""}`);
  return page;
}

// The native game, headless, on a script; for the comparison of screenshots.
export function runNative(binary, args) {
  return execFileSync(binary, ["--headless", ...args], { stdio: ["ignore", "pipe", "pipe"], timeout: 120000 });
}

// The most recently built of the candidates (a release build left from before the last merge is not the game).
export function findBinary(candidates) {
  const built = candidates.map((c) => path.join(root, c)).filter((p) => fs.existsSync(p));
  if (!built.length) throw new Error(`none of ${candidates.join(", ")} is built`);
  return built.sort((a, b) => fs.statSync(b).mtimeMs - fs.statSync(a).mtimeMs)[0];
}
