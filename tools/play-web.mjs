// tools/play-web's server: build/web/ on 127.0.0.1 with the sample ad service beside it, and a settings file that
// points the game's house ads and cross-promotion tile at that service (another origin: the service answers the
// page's requests across origins). Prints the address to open; Ctrl-C stops both.
import fs from "node:fs";
import path from "node:path";
import { startAdService, startSite } from "../tests/web/servers.mjs";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "..");
const [adServiceBinary, portText = "8000"] = process.argv.slice(2);
const ads = await startAdService(adServiceBinary);
const settings = JSON.parse(fs.readFileSync(path.join(root, "assets/config/settings.json"), "utf8"));
settings.houseAds = { baseUrl: ads.base, appId: "skypop" };
settings.crossPromo = { listUrl: `${ads.base}/appads-android.php` };
const site = await startSite(path.join(root, "build/web"), {
  "/settings.json": { type: "application/json", body: JSON.stringify(settings) },
}, Number(portText));
console.log(`${site.url}/index.html?settings=/settings.json`);
console.log(`(the sample ad service is at ${ads.base}; Ctrl-C stops both)`);
const stop = async () => {
  await site.close();
  await ads.close();
  process.exit(0);
};
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
