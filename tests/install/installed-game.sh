#!/usr/bin/env bash
# Installs the build, stripped, into a temporary prefix and runs the installed game headless on a few scripted
# frames, from a folder far from the build, so that it must find its assets beside itself. Checks the desktop
# entry and the AppStream metadata with Debian's validators when they are there, and the copyright file.
# Usage: installed-game.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: installed-game.sh BUILD_DIR}"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
fail() { echo "installed-game: $*" >&2; exit 1; }

cmake --install "$build" --strip --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "the install failed"; }

for f in bin/skypop share/skypop/scenes/build.json share/skypop/sprites/sprites.json \
         share/applications/org.example.Skypop.desktop share/metainfo/org.example.Skypop.metainfo.xml \
         share/icons/hicolor/48x48/apps/org.example.Skypop.png share/icons/hicolor/256x256/apps/org.example.Skypop.png \
         share/icons/hicolor/scalable/apps/org.example.Skypop.svg share/doc/skypop/copyright; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
[ ! -e "$prefix/share/skypop/src" ] || fail "the art sources were installed with the assets"
readelf -S "$prefix/bin/skypop" >"$tmp/sections"
! grep -q '\.symtab' "$tmp/sections" || fail "the installed binary is not stripped"
head -n1 "$prefix/share/doc/skypop/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in Debian's format"
for rating in money-advertising social-info; do
  grep -q "<content_attribute id=\"$rating\">" "$prefix/share/metainfo/org.example.Skypop.metainfo.xml" ||
    fail "the AppStream content rating does not state $rating"
done

printf 'frames 3\ndump frame.json\n' >"$tmp/frames.txt"
# The installed settings with their web addresses on a closed local port: the run looks up no other host.
sed -E 's#https?://[A-Za-z0-9.-]+#http://127.0.0.1:9#g' "$prefix/share/skypop/config/settings.json" >"$tmp/settings.json"
mkdir "$tmp/elsewhere"
(cd "$tmp/elsewhere" && env -u SKYPOP_ASSETS "$prefix/bin/skypop" --headless --data-dir "$tmp/data" \
  --settings "$tmp/settings.json" --script "$tmp/frames.txt" 2>"$tmp/err.log") || { cat "$tmp/err.log"; fail "the installed game did not run"; }
grep -q "^info: assets from $prefix/bin/../share/skypop$" "$tmp/err.log" ||
  { cat "$tmp/err.log"; fail "the installed game did not take the assets beside it"; }
grep -q '"activeScene": "Home"' "$tmp/elsewhere/frame.json" || fail "the installed game did not start on the title"
if grep -q "^error:" "$tmp/err.log"; then cat "$tmp/err.log"; fail "the installed game logged errors"; fi

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/org.example.Skypop.desktop" || fail "the desktop entry is not valid"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/org.example.Skypop.metainfo.xml" ||
    fail "the AppStream metadata is not valid"
fi
echo "installed-game: the game installed into a temporary prefix runs from there"
