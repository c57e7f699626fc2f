// The two servers the browser build needs beside it, for the browser tests and tools/play-web: a web server for
// build/web/ and the sample ad service, both on 127.0.0.1.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".mjs": "text/javascript",
  ".wasm": "application/wasm", ".data": "application/octet-stream", ".json": "application/json",
  ".png": "image/png",
};

// Serves a folder, plus routes of its own (path -> { type, body }), on 127.0.0.1 (port 0: any free one).
export async function startSite(folder, routes = {}, port = 0) {
  folder = path.resolve(folder);
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, "http://127.0.0.1");
    const extra = routes[url.pathname];
    if (extra) {
      res.writeHead(200, { "Content-Type": extra.type || "text/plain", "Cache-Control": "no-store" });
      return res.end(extra.body);
    }
    const file = path.join(folder, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ""));
    const target = url.pathname.endsWith("/") ? path.join(file, "index.html") : file;
    if (!target.startsWith(folder) || !fs.existsSync(target) || !fs.statSync(target).isFile()) {
      res.writeHead(404);
      return res.end("not found");
    }
    res.writeHead(200, { "Content-Type": types[path.extname(target)] || "application/octet-stream",
                         "Cache-Control": "no-store" });
    fs.createReadStream(target).pipe(res);
  });
  await new Promise((ok, fail) => { server.once("error", fail); server.listen(port, "127.0.0.1", ok); });
  const url = `http://127.0.0.1:${server.address().port}`;
  return { url, routes, close: () => new Promise((ok) => { server.closeAllConnections(); server.close(ok); }) };
}

// The sample ad service on a free port; its first line is its address. Every request it answers is kept.
export async function startAdService(binary, args = []) {
  const child = spawn(binary, ["--host", "127.0.0.1", "--port", "0", ...args], { stdio: ["pipe", "pipe", "pipe"] });
  const requests = [];
  let err = "";
  child.stderr.on("data", (d) => {
    err += d;
    for (const m of String(d).matchAll(/GET (\S+) -> (\d+)/g)) requests.push({ target: m[1], status: Number(m[2]) });
  });
  const base = await new Promise((ok, fail) => {
    let out = "";
    const timer = setTimeout(() => fail(new Error("the ad service did not start: " + err)), 10000);
    child.stdout.on("data", (d) => {
      out += d;
      const line = out.split("\n");
      if (line.length > 1) {
        clearTimeout(timer);
        ok(line[0].trim());
      }
    });
    child.on("exit", (code) => fail(new Error(`the ad service ended (${code}): ${err}`)));
  });
  return {
    base, requests,
    close: () => new Promise((ok) => { child.on("exit", ok); child.stdin.end(); setTimeout(() => child.kill(), 3000); }),
  };
}

