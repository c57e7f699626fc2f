// The browser build in Debian's chromium, headless: the page as a player gets it from tools/play-web, tapped with
// the browser's own mouse and touch events. Run by tools/web-test (node --test).
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import {
  dump, findBinary, launchBrowser, locate, openGame, root, runNative, startAdService, startSite, tap, waitFor,
  waitForScene,
} from "./harness.mjs";

const shots = process.env.SKYPOP_WEB_SHOTS || path.join(root, "build/web-test-shots");
fs.mkdirSync(shots, { recursive: true });
const nativeDirs = ["build/release", "build/asan"];
const native = () => findBinary(nativeDirs.map((d) => `${d}/skypop`));
const adServiceBinary = () => findBinary(nativeDirs.map((d) => `${d}/tools/ad-service/skypop-ad-service`));

let browser, site, ads;
const shipped = JSON.parse(fs.readFileSync(path.join(root, "assets/config/settings.json"), "utf8"));

// The shipped settings with every address on 127.0.0.1: house ads and the tile from the sample service, links
// to pages of the test site (so a new tab opens something real without leaving the machine).
function settings(over = {}) {
  const s = structuredClone(shipped);
  s.houseAds = { baseUrl: ads.base, appId: "skypop" };
  s.crossPromo = { listUrl: `${ads.base}/appads-android.php` };
  for (const k of Object.keys(s.links)) s.links[k] = `${site.url}/landing/${k}`;
  s.adNetwork.kind = "none";
  return Object.assign(s, over);
}

before(async () => {
  ads = await startAdService(adServiceBinary());
  site = await startSite(path.join(root, "build/web"));
  for (const k of Object.keys(shipped.links)) site.routes[`/landing/${k}`] = { type: "text/html", body: `<p>${k}</p>` };
  site.routes["/settings.json"] = { type: "application/json", body: JSON.stringify(settings()) };
  site.routes["/no-house-ads.json"] = {
    type: "application/json", body: JSON.stringify(settings({ houseAds: undefined, crossPromo: undefined })),
  };
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await site?.close();
  await ads?.close();
});

// A fresh profile's worth of storage for each test that needs one: nothing saved by another test shows.
async function freshContext() {
  return browser.createBrowserContext();
}

async function prefs(page) {
  return (await dump(page)).prefs;
}

function spawner(d) {
  for (const o of d.objects) for (const c of o.components) if (c.type === "BalloonSpawner") return c.fields;
  return null;
}

describe("the page", () => {
  test("loads, shows Home and matches the native headless frame of the same size", async () => {
    const ctx = await freshContext();
    const frame = 90, dt = 1 / 60;
    const query = `scene=Home&seed=7&fixed-dt=${dt}&hold-at=${frame}&now=2026-06-01T10:00:00&settings=/no-house-ads.json`;
    const page = await openGame(ctx, site, query);
    await waitForScene(page, "Home");
    await waitFor(page, `frame ${frame}`, (n) => Module._skypop_frames() >= n, frame);
    await new Promise((ok) => setTimeout(ok, 200));
    const webShot = path.join(shots, "home.png");
    await page.screenshot({ path: webShot });

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "skypop-web-native-"));
    const script = path.join(dir, "script.txt");
    const nativeShot = path.join(dir, "home-native.png");
    fs.writeFileSync(path.join(dir, "settings.json"), site.routes["/no-house-ads.json"].body);
    fs.writeFileSync(script, `frames ${frame - 1}\nscreenshot ${nativeShot}\n`);
    runNative(native(), ["--scene", "Home", "--seed", "7", "--fixed-dt", String(dt), "--size", "540x960",
                         "--now", "2026-06-01T10:00:00", "--data-dir", path.join(dir, "data"),
                         "--settings", path.join(dir, "settings.json"), "--script", script]);
    fs.copyFileSync(nativeShot, path.join(shots, "home-native.png"));
    site.routes["/compare/web.png"] = { type: "image/png", body: fs.readFileSync(webShot) };
    site.routes["/compare/native.png"] = { type: "image/png", body: fs.readFileSync(nativeShot) };

    // Pixel by pixel, in a page of its own: the mean difference and the share of pixels that differ a lot.
    const cmp = await ctx.newPage();
    await cmp.goto(`${site.url}/compare/`);
    const diff = await cmp.evaluate(async () => {
      const load = async (src) => {
        const img = new Image();
        img.src = src;
        await img.decode();
        const c = document.createElement("canvas");
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext("2d");
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height);
      };
      const a = await load("/compare/web.png"), b = await load("/compare/native.png");
      if (a.width !== b.width || a.height !== b.height) return { size: [a.width, a.height, b.width, b.height] };
      let sum = 0, far = 0;
      for (let i = 0; i < a.data.length; i += 4) {
        let m = 0;
        for (let k = 0; k < 3; ++k) m = Math.max(m, Math.abs(a.data[i + k] - b.data[i + k]));
        sum += m;
        if (m > 48) ++far;
      }
      const n = a.data.length / 4;
      return { mean: sum / n, far: far / n };
    });
    fs.writeFileSync(path.join(shots, "home-diff.json"), JSON.stringify(diff));
    assert.equal(diff.size, undefined, `sizes differ: ${diff.size}`);
    // Two renderers (WebGL against the software one) differ at the edges of shapes, by a little; a wrong
    // picture, place or frame differs by far more.
    assert.ok(diff.mean < 5, `mean difference ${diff.mean.toFixed(2)} of 255`);
    assert.ok(diff.far < 0.04, `${(diff.far * 100).toFixed(2)} % of the pixels differ by more than 48`);
    await ctx.close();
  });

  test("follows the page's size and orientation", async () => {
    const ctx = await freshContext();
    const page = await openGame(ctx, site, "scene=Home&settings=/no-house-ads.json", { width: 540, height: 960 });
    await waitForScene(page, "Home");
    const size = () => page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.deepEqual(await size(), [540, 960]);
    await page.setViewport({ width: 960, height: 540, deviceScaleFactor: 1 });
    await waitFor(page, "the canvas to turn", () => Module.canvas.width === 960 && Module.canvas.height === 540);
    const start = await locate(page, "tag", "startBtn");
    assert.ok(start && start.x < 960 && start.y < 540, `the start button is on the turned page: ${JSON.stringify(start)}`);
    await ctx.close();
  });
});

describe("play", () => {
  test("taps start a game, pop balloons, and the best score survives a reload and a closed tab", async () => {
    const ctx = await freshContext();
    let page = await openGame(ctx, site, "settings=/no-house-ads.json");
    await waitForScene(page, "Home");
    await tap(page, "tag", "startBtn");
    await waitForScene(page, "Level");
    await tap(page, "object", "EasyButton");
    await waitForScene(page, "Main");
    await tap(page, "tag", "HTP");
    // Balloons come one a second; pop what comes for a while.
    const deadline = Date.now() + 20000;
    let score = 0, shot = false;
    while (score < 15 && Date.now() < deadline) {
      const at = await locate(page, "tag", "balloon");
      if (at && score >= 5 && !shot && (await locate(page, "tag", "balloon", 1))) {
        await page.screenshot({ path: path.join(shots, "game.png") });
        shot = true;
      }
      if (at) await page.mouse.click(at.x, at.y, { delay: 30 });
      await new Promise((ok) => setTimeout(ok, 150));
      score = spawner(await dump(page))?.score ?? 0;
    }
    assert.ok(score >= 15, `score ${score} after popping`);
    await page.screenshot({ path: path.join(shots, "game-popped.png") });
    const best = (await prefs(page)).MaxScore;
    assert.ok(best >= score, `best ${best}, score ${score}`);
    await waitFor(page, "the save to reach IndexedDB", () => Module.skypopFlushed() && Module.skypopFlushes > 0);

    await page.reload();
    await waitForScene(page, "Home");
    assert.equal((await prefs(page)).MaxScore, best, "after a reload");

    await page.close();
    page = await openGame(ctx, site, "settings=/no-house-ads.json");
    await waitForScene(page, "Home");
    assert.equal((await prefs(page)).MaxScore, best, "after the tab was closed and another opened");
    await ctx.close();
  });

  test("every finger pops: two balloons under two fingers at once", async () => {
    const ctx = await freshContext();
    const page = await openGame(ctx, site, "scene=Main&seed=3&settings=/no-house-ads.json", { touch: true });
    await waitForScene(page, "Main");
    await tap(page, "tag", "HTP", { touch: true });
    // Two balloons on screen together (one comes a second, and each takes a while to cross).
    const where = await (async () => {
      const deadline = Date.now() + 15000;
      for (;;) {
        const two = [await locate(page, "tag", "balloon", 0), await locate(page, "tag", "balloon", 1)];
        if (two[0] && two[1]) return two;
        if (Date.now() > deadline) throw new Error("never two balloons in view");
        await new Promise((ok) => setTimeout(ok, 50));
      }
    })();
    const cdp = await page.createCDPSession();
    const before = spawner(await dump(page)).score;
    const touchPoints = where.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints });
    await new Promise((ok) => setTimeout(ok, 60));
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    const after = await waitFor(page, "both pops to score", (b) => {
      for (const o of skypopState().objects) for (const c of o.components)
        if (c.type === "BalloonSpawner" && c.fields.score >= b + 10) return c.fields.score;
      return false;
    }, before, 5000);
    assert.ok(after >= before + 10, `score ${before} -> ${after}`);
    await ctx.close();
  });

  test("sound held by the browser starts on the first tap", async () => {
    const ctx = await freshContext();
    const page = await openGame(ctx, site, "settings=/no-house-ads.json");
    await waitForScene(page, "Home");
    // A headless browser lets a page's sound out at once; a phone's holds it until the first tap, as here.
    await page.evaluate(() => Module.SDL2.audioContext.suspend());
    const state = () => page.evaluate(() => Module.SDL2.audioContext.state);
    assert.equal(await state(), "suspended", "before any tap");
    await new Promise((ok) => setTimeout(ok, 300));
    assert.equal(await state(), "suspended", "frames alone let nothing out");
    await tap(page, "tag", "startBtn");
    await waitFor(page, "the sound to start", () => Module.SDL2.audioContext.state === "running");
    await ctx.close();
  });
});

describe("navigation", () => {
  test("Escape is the back key, and the browser's back stays on the page", async () => {
    const ctx = await freshContext();
    const page = await openGame(ctx, site, "settings=/no-house-ads.json");
    await waitForScene(page, "Home");
    const url = page.url();
    await tap(page, "tag", "startBtn");
    await waitForScene(page, "Level");
    await page.keyboard.press("Escape");
    await waitForScene(page, "Home");
    await tap(page, "tag", "startBtn");
    await waitForScene(page, "Level");
    await page.goBack({ timeout: 2000 }).catch(() => null);  // a same-document back resolves no navigation
    await waitForScene(page, "Home");
    assert.equal(page.url(), url, "still the game's page");
    await ctx.close();
  });

  test("the gate opens a new tab only after a right answer", async () => {
    const ctx = await freshContext();
    const page = await openGame(ctx, site, "settings=/no-house-ads.json");
    await waitForScene(page, "Home");
    const opened = [];
    ctx.on("targetcreated", (t) => opened.push(t));
    const openGate = async () => {
      await tap(page, "object", "BundlesButton");
      await waitFor(page, "the gate", () => skypopState().loadedScenes.includes("ParentalLock"));
      return (await dump(page)).flags["ContantsScript.randomBool"];
    };
    let right = await openGate();
    await page.screenshot({ path: path.join(shots, "gate.png") });
    await tap(page, "object", `Option${(right % 3) + 1}`);
    await waitForScene(page, "Home");
    await new Promise((ok) => setTimeout(ok, 1000));
    assert.equal(opened.length, 0, "a wrong answer opens nothing");

    right = await openGate();
    await tap(page, "object", `Option${right}`);
    const deadline = Date.now() + 10000;
    while (!opened.length && Date.now() < deadline) await new Promise((ok) => setTimeout(ok, 50));
    const tab = opened[0];
    assert.ok(tab, "a right answer opens a tab");
    const newPage = await tab.page();
    await newPage.waitForFunction(() => document.readyState === "complete" && location.href !== "about:blank");
    assert.equal(newPage.url(), `${site.url}/landing/bundlesPage`);
    assert.equal(page.url().startsWith(site.url + "/index.html"), true, "the game stays in its own tab");
    await ctx.close();
  });
});

describe("house ads", () => {
  test("a thumbnail ad arrives from the sample service, across origins", async () => {
    const ctx = await freshContext();
    const page = await openGame(ctx, site, "settings=/settings.json");
    await waitForScene(page, "Home");
    await waitFor(page, "the catalogue in the data folder",
                  () => Module.FS.analyzePath("/data/Ads.json").exists, undefined, 30000);
    await waitFor(page, "a thumbnail on the title", () => skypopLocate("component", "TaviThumbAd") !== "",
                  undefined, 15000);
    assert.ok(ads.requests.some((r) => r.target.includes("GetAdvertByAppID") && r.status === 200),
              JSON.stringify(ads.requests));
    await new Promise((ok) => setTimeout(ok, 500));
    await page.screenshot({ path: path.join(shots, "home-house-ad.png") });
    await ctx.close();
  });

  // The browser's fetch behind the engine's client: a failed exchange is the desktop's error, a bad archive is
  // refused as there, and nothing of either is kept.
  for (const { fault, error } of [
    { fault: "500", error: /Error while downloading ads = HTTP status 500$/ },
    { fault: "truncated", error: /cannot unpack Ads\.zip/ },
  ]) {
    test(`a service that answers ${fault} leaves no catalogue, and the game plays on`, async () => {
      const bad = await startAdService(adServiceBinary(), ["--fault", fault]);
      const route = `/fault-${fault}.json`;
      site.routes[route] = { type: "application/json",
                             body: JSON.stringify(settings({ houseAds: { baseUrl: bad.base, appId: "skypop" } })) };
      const ctx = await freshContext();
      const page = await openGame(ctx, site, `settings=${route}`);
      try {
        await waitForScene(page, "Home");
        const deadline = Date.now() + 20000;
        while (!page.log.some((l) => error.test(l)) && Date.now() < deadline) await new Promise((ok) => setTimeout(ok, 100));
        assert.ok(page.log.some((l) => error.test(l)), page.log.join("\n"));
        assert.equal(await page.evaluate(() => Module.FS.analyzePath("/data/Ads.json").exists), false);
        await tap(page, "tag", "startBtn");
        await waitForScene(page, "Level");
      } finally {
        await ctx.close();
        await bad.close();
      }
    });
  }

  test("a picture over the size cap is refused with the desktop's error", async () => {
    site.routes["/big-promo.json"] = { type: "application/json", body: JSON.stringify([
      { url: `${site.url}/landing/appA`, imagelink: `${site.url}/big.png`, Bundleid: "com.example.big" }]) };
    site.routes["/big.png"] = { type: "image/png", body: Buffer.alloc((4 << 20) + 1, 7) };
    site.routes["/big-settings.json"] = { type: "application/json", body: JSON.stringify(settings({
      houseAds: undefined, crossPromo: { listUrl: `${site.url}/big-promo.json` } })) };
    const ctx = await freshContext();
    const page = await openGame(ctx, site, "settings=/big-settings.json");
    try {
      await waitForScene(page, "Home");
      // The tile fills in once endless mode has been played: there and back.
      await tap(page, "tag", "startBtn");
      await waitForScene(page, "Level");
      await tap(page, "object", "EndlessButton");
      await waitForScene(page, "Main");
      await tap(page, "tag", "HTP");
      await tap(page, "object", "PauseButton");
      await tap(page, "object", "HomeButton");
      await waitForScene(page, "Level");
      await page.keyboard.press("Escape");
      await waitForScene(page, "Home");
      const refused = /cross-promotion picture .*big\.png is not shown: response larger than 4194304 bytes/;
      const deadline = Date.now() + 20000;
      while (!page.log.some((l) => refused.test(l)) && Date.now() < deadline) await new Promise((ok) => setTimeout(ok, 100));
      assert.ok(page.log.some((l) => refused.test(l)), page.log.join("\n"));
    } finally {
      await ctx.close();
    }
  });
});
