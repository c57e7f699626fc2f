#!/usr/bin/env python3
"""A child alone with the game: a seeded random presser plays the real binary headless on every screen and
counts the links that get out of the app.

Every run starts at one screen ("Home", "Level" or "Main", or in front of the full-screen house ad or the
confirm dialog) with a fresh data folder, the sample ad service on a
free port of 127.0.0.1 for the house ads and the cross-promotion tile, and the shipped settings pointed at it.
The presser taps anywhere on the screen, one tap at a time or two in quick succession (a double tap: the second
0.1 to 0.5 s after the first, near the same point), now and then holding a finger down, with pauses of up to
3 s, for MINUTES of play at a fixed frame time. Each "link: URL" line that the game logs is a link that left.

Usage: bench/random_presser.py [--binary build/release/skypop] [--service .../skypop-ad-service]
                               [--assets DIR (the binary's own assets; default: beside this checkout)]
                               [--seeds 20] [--minutes 10] [--json OUT]
A build of another commit runs with --binary and --assets of its own checkout.
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
# Where a run starts, and what comes before the presser: on the plain screens nothing; the last two put the
# presser in front of a house-ad overlay, which the uniform taps on a menu rarely wait for.
SCREENS = {
    "Home": ("Home", ""),
    "Level": ("Level", ""),
    "Main": ("Main", ""),
    "full-screen ad": ("Level", "wait 5.5\n"),
    "confirm dialog": ("Home", "frames 3\nwait-web 20000\nframes 3\ntap-object HouseAd\nframes 2\n"),
}
FRAME = 0.05  # seconds a frame: 20 frames a second of play


def script(seed, minutes, prefix=""):
    """The presser's taps for one run, as a script of the game's headless runs."""
    rng = random.Random(seed)
    lines, t = [prefix + "frames 2"], 0.0
    while t < minutes * 60:
        x, y = rng.random(), rng.random()
        kind = rng.random()
        if kind < 0.6:
            lines.append(f"tap {x:.4f} {y:.4f}")
        elif kind < 0.9:
            gap = rng.uniform(0.1, 0.5)
            lines += [f"tap {x:.4f} {y:.4f}", f"wait {gap:.2f}",
                      f"tap {min(1, max(0, x + rng.uniform(-0.02, 0.02))):.4f} {min(1, max(0, y + rng.uniform(-0.02, 0.02))):.4f}"]
            t += gap
        else:
            hold = rng.uniform(0.3, 2.0)
            lines += [f"press {x:.4f} {y:.4f}", f"wait {hold:.2f}", f"release {x:.4f} {y:.4f}"]
            t += hold
        pause = rng.uniform(0.05, 3.0)
        lines.append(f"wait {pause:.2f}")
        t += pause
    return "\n".join(lines) + "\n"


def start_service(service):
    p = subprocess.Popen([service, "--host", "127.0.0.1", "--port", "0"], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    url = p.stdout.readline().strip()
    if not url.startswith("http://127.0.0.1:"):
        p.kill()
        sys.exit(f"the ad service did not start: {url!r}")
    return p, url


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", default=os.path.join(ROOT, "build/release/skypop"))
    ap.add_argument("--service", default=os.path.join(ROOT, "build/release/tools/ad-service/skypop-ad-service"))
    ap.add_argument("--assets", default=os.path.join(ROOT, "assets"))
    ap.add_argument("--seeds", type=int, default=20)
    ap.add_argument("--minutes", type=float, default=10)
    ap.add_argument("--json")
    a = ap.parse_args()

    service, url = start_service(a.service)
    results = {}
    try:
        with open(os.path.join(a.assets, "config/settings.json")) as fh:
            settings = json.load(fh)
        # The whole file, not only the changed keys: a build that takes --settings in place of the shipped
        # settings gets the same links and ad network as one that adds it over them.
        settings["houseAds"] = {"baseUrl": url, "appId": "skypop"}
        settings["crossPromo"] = {"listUrl": url + "/appads-android.php"}
        env = dict(os.environ, SKYPOP_ASSETS=a.assets)
        with tempfile.TemporaryDirectory() as tmp:
            settings_path = os.path.join(tmp, "settings.json")
            with open(settings_path, "w") as fh:
                json.dump(settings, fh)
            for screen, (scene, prefix) in SCREENS.items():
                links = []
                for seed in range(1, a.seeds + 1):
                    data = os.path.join(tmp, f"data-{scene}-{len(results)}-{seed}")
                    os.makedirs(data)
                    script_path = os.path.join(tmp, f"presser-{seed}.txt")
                    with open(script_path, "w") as fh:
                        fh.write(script(seed, a.minutes, prefix))
                    run = subprocess.run([a.binary, "--headless", "--scene", scene, "--seed", str(seed),
                                          "--fixed-dt", str(FRAME), "--now", "2026-06-01T10:00:00",
                                          "--data-dir", data, "--settings", settings_path, "--script", script_path],
                                         env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                         errors="replace", timeout=900)
                    got = [l[len("info: link: "):] for l in run.stderr.splitlines() if l.startswith("info: link: ")]
                    links.append(len(got))
                    print(f"{screen} seed {seed}: exit {run.returncode}, {len(got)} links {sorted(set(got))}", flush=True)
                results[screen] = links
    finally:
        service.stdin.close()
        service.wait(timeout=10)
    total = sum(sum(v) for v in results.values())
    runs = sum(len(v) for v in results.values())
    for screen, links in results.items():
        print(f"{screen}: {sum(links)} links in {len(links)} runs of {a.minutes:g} min "
              f"({sum(1 for n in links if n)} runs let at least one out)")
    print(f"all screens: {total} links in {runs} runs")
    if a.json:
        with open(a.json, "w") as fh:
            json.dump({"links": results, "total": total, "minutes": a.minutes, "seeds": a.seeds}, fh, indent=1)


if __name__ == "__main__":
    main()
