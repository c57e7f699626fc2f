#!/usr/bin/env python3
"""Packs the sprites that are drawn together into atlas pages and writes the sprite manifest.

Usage: make_atlas.py SVG_FOLDER ATLAS_SVG_FOLDER MANIFEST
Reads every sprite SVG in SVG_FOLDER; the sprites of each page below are nested into one page SVG (written to
ATLAS_SVG_FOLDER, rendered to PNG by tools/make-assets), with two pixels of clear space around each so that
filtering never reaches a neighbour. Every other sprite stays a picture of its own. The manifest
(sprites.json) names, for each sprite in a page, the page and its rectangle, so that sprites keep their names;
plus the few sprites whose size in the world or pivot differs from 384 pixels per unit, centred.
Output is deterministic.
"""
import fnmatch
import json
import os
import re
import sys

PAGE = 2048  # the largest texture side every phone GPU takes
PAD = 2

# page: sprite name patterns, in the order they are placed. A frame of play draws from the first two only; the
# sun stays a picture of its own, so that the menus, which show it too, need no page of the game's.
PAGES = [
    ('atlas-play', ['balloon-*', 'burst-*', 'points-*']),
    ('atlas-hud', ['cloud-*', 'digit-*', 'heart-*', 'icon-*', 'caption-target', 'btn-pause', 'btn-music-*',
                   'btn-play', 'btn-home', 'btn-replay']),
    # The title screen's page holds what its first frame shows and nothing else: a first frame waits for its
    # pages' decode and upload. The mode screen's tiles and the other buttons go on a page of their own.
    ('atlas-menu', ['title-logo', 'tile-frame', 'btn-start', 'ad-frame', 'btn-bundles']),
    ('atlas-modes', ['mode-*', 'btn-*', 'hand-tap']),
]

# Sprites whose metadata differs from the default (384 pixels a world unit, pivot in the centre).
# The sky is a small gradient stretched over the whole backdrop: "size" is its size in world units.
META = {
    'sky': {'size': [8.4375, 10.0]},
    'sun': {'ppu': 192},
    'hills': {'ppu': 192},
    # Rendered at 0.6 of their drawing size (BOARD_SCALE in make_svgs.py): the same size in the world.
    **{n: {'ppu': 230.4} for n in ('panel-pause', 'panel-gameover', 'htp-simple', 'htp-challenge', 'htp-endless')},
}

SIZE = re.compile(r'<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)"')


def size_of(svg):
    m = SIZE.search(svg)
    return int(m.group(1)), int(m.group(2))


def inner(svg, prefix):
    """The body of an SVG document, its ids made unique to this sprite, as a nested <svg>'s content."""
    body = svg[svg.index('>', svg.index('<svg')) + 1:svg.rindex('</svg>')]
    ids = set(re.findall(r'\bid="([^"]+)"', body))
    for i in sorted(ids, key=len, reverse=True):
        body = re.sub(r'\bid="%s"' % re.escape(i), f'id="{prefix}-{i}"', body)
        body = re.sub(r'url\(#%s\)' % re.escape(i), f'url(#{prefix}-{i})', body)
        body = re.sub(r'href="#%s"' % re.escape(i), f'href="#{prefix}-{i}"', body)
    return body


def pack(items):
    """Shelf packing, tallest first: [(name, w, h)] -> [({name: (x, y)}, width, height)], one a page; what does
    not fit in one page goes on to the next."""
    order = sorted(items, key=lambda it: (-it[2], -it[1], it[0]))
    pages, at, x, y, shelf, width = [], {}, 0, 0, 0, 0
    for name, w, h in order:
        if x + w + 2 * PAD > PAGE:
            x, y, shelf = 0, y + shelf, 0
        if y + h + 2 * PAD > PAGE:
            pages.append((at, width, y + shelf))
            at, x, y, shelf, width = {}, 0, 0, 0, 0
        at[name] = (x + PAD, y + PAD)
        x += w + 2 * PAD
        width = max(width, x)
        shelf = max(shelf, h + 2 * PAD)
    pages.append((at, width, y + shelf))
    return pages


def main():
    svg_dir, out_dir, manifest_path = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    sprites = {n[:-4]: open(os.path.join(svg_dir, n)).read() for n in sorted(os.listdir(svg_dir)) if n.endswith('.svg')}
    manifest, taken, written = {}, set(), set()
    for page, patterns in PAGES:
        names = [n for n in sprites if n not in taken and any(fnmatch.fnmatch(n, p) for p in patterns)]
        if not names:
            continue
        taken.update(names)
        items = {n: size_of(sprites[n]) for n in names}
        pages = pack([(n, *items[n]) for n in names])
        for k, (at, width, height) in enumerate(pages):
            name = page if k == 0 else f'{page}-{k + 1}'
            parts = []
            for n, (x, y) in sorted(at.items(), key=lambda kv: (kv[1][1], kv[1][0])):
                w, h = items[n]
                parts.append(f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="0 0 {w} {h}" '
                             f'overflow="hidden">{inner(sprites[n], n)}</svg>')
                entry = {'atlas': name + '.png', 'rect': [x, y, w, h]}
                entry.update(META.get(n, {}))
                manifest[n + '.png'] = entry
            doc = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
                   f'viewBox="0 0 {width} {height}">\n' + '\n'.join(parts) + '\n</svg>\n')
            written.add(name)
            path = os.path.join(out_dir, name + '.svg')
            old = open(path).read() if os.path.exists(path) else None
            if old != doc:
                with open(path, 'w') as fh:
                    fh.write(doc)
    # A page that is no longer made (its sprites moved) would otherwise be rendered again from its old drawing.
    for old_page in os.listdir(out_dir):
        if old_page.endswith('.svg') and old_page[:-4] not in written:
            os.remove(os.path.join(out_dir, old_page))
    for n, meta in META.items():
        if n in sprites and n not in taken:
            manifest[n + '.png'] = meta
    with open(manifest_path, 'w') as fh:
        fh.write('{\n' + ',\n'.join(f'  {json.dumps(k)}: {json.dumps(v)}' for k, v in sorted(manifest.items())) +
                 '\n}\n')
    # What the pages hold, for the make-assets script: one name a line, the sprites rendered on their own skipped.
    with open(os.path.join(out_dir, 'in-atlas.txt'), 'w') as fh:
        fh.write(''.join(n + '\n' for n in sorted(taken)))


if __name__ == '__main__':
    main()
