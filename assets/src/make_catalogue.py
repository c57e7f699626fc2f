#!/usr/bin/env python3
"""The sample house-ad catalogue: ad pictures for imaginary apps of the maker, in the game's own style.

Writes the SVG sources and Ads.json into the folder given as argument (one folder per app id of the
sample ad service); tools/make-assets renders the pictures beside them. Deterministic output.
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_svgs as m  # noqa: E402

THUMB_W, THUMB_H = 512, 288
FULL_W, FULL_H = 720, 1280


def card(w, h, colour, radius):
    base, shade = m.COLOURS[colour]
    cid = m.uid('card')
    return (f'<clipPath id="{cid}"><rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="{radius}"/></clipPath>'
            f'<g clip-path="url(#{cid})"><rect x="0" y="0" width="{w}" height="{h}" fill="{m.light(base, 0.55)}"/>'
            f'<circle cx="{w * 0.85}" cy="{h * 0.12}" r="{h * 0.5}" fill="{m.light(base, 0.72)}"/></g>'
            f'<rect x="8" y="8" width="{w - 16}" height="{h - 16}" rx="{radius}" fill="none" stroke="{m.INK}" '
            f'stroke-width="16"/>')


def title(s, x, y, size):
    return m.text(s, x, y, size, m.WHITE, size * 0.09)


def thumb_farm():
    body = card(THUMB_W, THUMB_H, 'green', 40)
    body += m.place(m.snail(0, 0), 130, 150, 1.0)
    body += m.star(400, 86, 44, '#ffd83a', 6)
    body += title('Snail Farm', 330, 250, 64)
    return m.doc(THUMB_W, THUMB_H, body)


def thumb_stars():
    body = card(THUMB_W, THUMB_H, 'blue', 40)
    for i, (x, y, r) in enumerate(((110, 118, 60), (250, 96, 50), (380, 124, 62))):
        body += m.star(x, y, r, ['#ffd83a', '#ff8f1f', '#ff71b8'][i], 6)
        body += m.text(str(i + 1), x, y + 18, 46, m.WHITE, 5)
    body += title('Count the Stars', 256, 252, 56)
    return m.doc(THUMB_W, THUMB_H, body)


def thumb_hearts():
    body = card(THUMB_W, THUMB_H, 'pink', 40)
    body += m.heart(150, 120, 150, '#f4433c', 7)
    body += m.heart(300, 104, 100, '#ffd83a', 6)
    body += m.heart(410, 130, 120, '#9c5ce6', 6)
    body += title('Heart Puzzles', 256, 252, 60)
    return m.doc(THUMB_W, THUMB_H, body)


def full_race():
    body = card(FULL_W, FULL_H, 'orange', 64)
    body += title('Snail Race', FULL_W / 2, 230, 120)
    body += m.place(m.snail(0, 0), 340, 700, 2.8)
    body += m.speed_lines(60, 600, 4, 110, 60, 12)
    body += m.star(590, 420, 70, '#ffd83a', 9)
    body += title('Tap to race!', FULL_W / 2, 1080, 88)
    return m.doc(FULL_W, FULL_H, body)


def full_moon():
    body = card(FULL_W, FULL_H, 'purple', 64)
    body += title('Good Night', FULL_W / 2, 190, 104) + title('Moon', FULL_W / 2, 310, 104)
    body += m.place(m.balloon('purple', 'moon'), FULL_W / 2, 700, 1.3, 0, m.BCX, m.BCY)
    for x, y, r in ((140, 420, 40), (600, 480, 50), (120, 980, 34), (610, 940, 44)):
        body += m.sparkle(x, y, r, '#fff3a6', 6)
    body += title('Bedtime stories', FULL_W / 2, 1120, 80)
    return m.doc(FULL_W, FULL_H, body)


# The order is the order in which the game hands the ads out.
ADS = [
    ('thumb-snail-farm', thumb_farm, 1, 'Snail Farm', 'https://apps.example.com/snail-farm'),
    ('thumb-count-stars', thumb_stars, 1, 'Count the Stars', 'https://apps.example.com/count-the-stars'),
    ('thumb-heart-puzzles', thumb_hearts, 1, 'Heart Puzzles', 'https://apps.example.com/heart-puzzles'),
    ('full-snail-race', full_race, 2, 'Snail Race', 'https://apps.example.com/snail-race'),
    ('full-good-night-moon', full_moon, 2, 'Good Night Moon', 'https://apps.example.com/good-night-moon'),
]


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    catalogue = []
    for name, draw, kind, app, url in ADS:
        m._ids[0] = 0
        with open(os.path.join(folder, name + '.svg'), 'w') as fh:
            fh.write(draw())
        w, h = (THUMB_W, THUMB_H) if kind == 1 else (FULL_W, FULL_H)
        catalogue.append({'AdvertType': kind, 'AppName': app, 'AppUrl': url,
                          'Image': f'https://ads.example.com/images/{name}.png',
                          'ImageWidth': w, 'ImageHeight': h})
    with open(os.path.join(folder, 'Ads.json'), 'w') as fh:
        json.dump(catalogue, fh, indent=1)
        fh.write('\n')


if __name__ == '__main__':
    main()
