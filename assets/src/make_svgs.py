#!/usr/bin/env python3
"""Skypop artwork: writes every sprite's SVG source into the folder given as argument.

Flat vector style: bright warm fills, a soft darker crescent for shading, a glossy
highlight and a thick dark outline (INK). Every SVG's width/height is the PNG size.
Balloon kinds, bursts, digits, buttons and the composed boards share the helpers
below so that the family stays consistent. Output is fully deterministic.
"""
import re
import math
import os
import random
import sys

INK = '#2b2340'
FONT = 'font-family="Andika" font-weight="bold"'
SKIN = '#ffd0a6'
SKIN_SHADE = '#f2ac7e'
WHITE = '#ffffff'

# name: (base, shade)
COLOURS = {
    'red': ('#f4433c', '#c8233a'),
    'orange': ('#ff8f1f', '#e0601a'),
    'yellow': ('#ffd83a', '#f0a41e'),
    'green': ('#52c447', '#2e9745'),
    'blue': ('#3d8eff', '#2762d4'),
    'purple': ('#9c5ce6', '#6f37c0'),
    'pink': ('#ff71b8', '#de4590'),
    'gold': ('#ffc21c', '#f08a0c'),
    'teal': ('#1ec8c8', '#0f97a6'),
    'bomb': ('#4d4666', '#2f2a45'),
    'grey': ('#a09db2', '#7c7892'),
}

REGULAR = [('red', 'heart'), ('orange', 'star'), ('yellow', 'smile'), ('green', 'stripes'),
           ('blue', 'dots'), ('purple', 'moon'), ('pink', 'flower')]

_ids = [0]


def uid(prefix):
    _ids[0] += 1
    return f'{prefix}{_ids[0]}'


def f(v):
    """Compact number formatting."""
    s = f'{v:.2f}'.rstrip('0').rstrip('.')
    return '0' if s == '-0' else s


def rgb(c):
    c = c.lstrip('#')
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    A, B = rgb(a), rgb(b)
    return '#%02x%02x%02x' % tuple(max(0, min(255, round(A[i] + (B[i] - A[i]) * t))) for i in range(3))


def light(c, t=0.5):
    return mix(c, WHITE, t)


def doc(w, h, body, defs=''):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


# Boards and how-to-play cards are drawn in 1800-wide units but shown at most about 1000 pixels wide on a
# 1080 x 1920 screen: their PNG is rendered at this fraction, with pixels per unit to match (make_atlas.py).
BOARD_SCALE = 0.6


def smaller(svg, k=BOARD_SCALE):
    m = re.search(r'width="(\d+)" height="(\d+)"', svg)
    w, h = round(int(m.group(1)) * k), round(int(m.group(2)) * k)
    return svg[:m.start()] + f'width="{w}" height="{h}"' + svg[m.end():]


def outlined(shapes, fill, w, round_=0, ink=INK):
    """Shapes (geometry without paint) filled, with one outline of width w around their union."""
    r = f' stroke="{fill}" stroke-width="{f(round_)}" stroke-linejoin="round"' if round_ else ''
    return (f'<g fill="{ink}" stroke="{ink}" stroke-width="{f(2 * w + round_)}" stroke-linejoin="round" '
            f'stroke-linecap="round">{shapes}</g><g fill="{fill}"{r}>{shapes}</g>')


def line(d, colour, width, w, ink=INK, cap='round'):
    """A stroked path drawn as a coloured band with an outline of width w."""
    return (f'<path d="{d}" fill="none" stroke="{ink}" stroke-width="{f(width + 2 * w)}" stroke-linecap="{cap}" '
            f'stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{f(width)}" stroke-linecap="{cap}" '
            f'stroke-linejoin="round"/>')


def place(content, x, y, s=1.0, rot=0.0, ox=0.0, oy=0.0):
    """Puts content whose anchor is (ox, oy) at (x, y), scaled by s and rotated by rot degrees."""
    return (f'<g transform="translate({f(x)},{f(y)}) rotate({f(rot)}) scale({f(s)}) '
            f'translate({f(-ox)},{f(-oy)})">{content}</g>')


def text(s, x, y, size, fill=WHITE, w=12, anchor='middle', extra=''):
    return (f'<text x="{f(x)}" y="{f(y)}" {FONT} font-size="{f(size)}" text-anchor="{anchor}" fill="{fill}" '
            f'stroke="{INK}" stroke-width="{f(2 * w)}" stroke-linejoin="round" paint-order="stroke" {extra}>'
            f'{s}</text>')


def star_points(cx, cy, R, r, n=5, rot=-90.0, jitter=None):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        rad = R if i % 2 == 0 else r
        if jitter:
            rad *= jitter[i % len(jitter)]
        pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
    return ' '.join(f'{f(x)},{f(y)}' for x, y in pts)


def star(cx, cy, R, fill, w, r=None, round_=10, n=5):
    pts = star_points(cx, cy, R, r if r else R * 0.5, n)
    return outlined(f'<polygon points="{pts}"/>', fill, w, round_)


HEART = ('M0,40 C-10,32 -60,4 -60,-22 C-60,-43 -44,-56 -28,-56 C-14,-56 -4,-48 0,-38 '
         'C4,-48 14,-56 28,-56 C44,-56 60,-43 60,-22 C60,4 10,32 0,40 Z')


def heart(cx, cy, width, fill, w):
    s = width / 120.0
    return place(outlined(f'<path d="{HEART}"/>', fill, w / s), cx, cy, s, 0, 0, -8)


def sparkle(cx, cy, R, fill=WHITE, w=0, rot=0):
    """A four-point twinkle."""
    pts = star_points(cx, cy, R, R * 0.32, 4, -90 + rot)
    if w:
        return outlined(f'<polygon points="{pts}"/>', fill, w, 2)
    return f'<polygon points="{pts}" fill="{fill}" stroke="{fill}" stroke-width="2" stroke-linejoin="round"/>'


# ---------------------------------------------------------------- balloons
# Local balloon frame: the 384x512 sprite canvas. Body spans x 26..358, y 16..408;
# the body centre is (192, 212).
BODY = 'M192,16 C296,16 358,96 358,196 C358,300 276,378 192,408 C108,378 26,300 26,196 C26,96 88,16 192,16 Z'
BCX, BCY = 192, 212


def crescent_path(cx, cy, R, dx, dy, r):
    """Outer circle (cx,cy,R) minus circle (cx+dx, cy+dy, r)."""
    d = math.hypot(dx, dy)
    a = (R * R - r * r + d * d) / (2 * d)
    h = math.sqrt(R * R - a * a)
    ux, uy = dx / d, dy / d
    px, py = -uy, ux
    p1 = (cx + a * ux + h * px, cy + a * uy + h * py)
    p2 = (cx + a * ux - h * px, cy + a * uy - h * py)
    return (f'M{f(p1[0])},{f(p1[1])} A{f(R)},{f(R)} 0 1 1 {f(p2[0])},{f(p2[1])} '
            f'A{f(r)},{f(r)} 0 0 0 {f(p1[0])},{f(p1[1])} Z')


def mark_svg(mark, w):
    """The big mark on a balloon body, in the balloon's local frame."""
    cx, cy = BCX, BCY
    if mark == 'heart':
        return heart(cx, cy + 4, 184, WHITE, w)
    if mark == 'star':
        return star(cx, cy + 6, 104, WHITE, w, 50, 12)
    if mark == 'smile':
        s = []
        for ex in (146, 238):
            s.append(f'<ellipse cx="{ex}" cy="{cy - 38}" rx="22" ry="31" fill="{INK}"/>')
            s.append(f'<circle cx="{ex - 7}" cy="{cy - 50}" r="8" fill="{WHITE}"/>')
        s.append(f'<path d="M118,{cy + 16} Q192,{cy + 118} 266,{cy + 16} Q192,{cy + 44} 118,{cy + 16} Z" '
                 f'fill="{INK}" stroke="{INK}" stroke-width="10" stroke-linejoin="round"/>')
        s.append(f'<path d="M158,{cy + 62} Q192,{cy + 44} 226,{cy + 62} Q192,{cy + 84} 158,{cy + 62} Z" fill="#ff7a8a"/>')
        for ex in (92, 292):
            s.append(f'<ellipse cx="{ex}" cy="{cy - 2}" rx="24" ry="14" fill="#ff8a6a" opacity="0.75"/>')
        return ''.join(s)
    if mark == 'stripes':
        s = []
        for y0 in (104, 200, 296):
            s.append(line(f'M-20,{y0} Q192,{y0 + 56} 404,{y0}', WHITE, 32, w))
        return ''.join(s)
    if mark == 'dots':
        dots = [(192, 214, 40), (292, 112, 27), (84, 246, 29), (302, 268, 31), (196, 350, 28),
                (196, 84, 22), (118, 352, 20), (270, 366, 18), (350, 186, 16)]
        return outlined(''.join(f'<circle cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in dots), WHITE, w)
    if mark == 'moon':
        p = crescent_path(cx - 10, cy + 8, 96, 44, -34, 80)
        return (outlined(f'<path d="{p}"/>', '#fff3a6', w) +
                sparkle(cx + 66, cy - 56, 30, WHITE, w * 0.7) + sparkle(cx + 80, cy + 62, 20, WHITE, w * 0.6))
    if mark == 'flower':
        petals = ''.join(
            f'<circle cx="{f(cx + 62 * math.cos(math.radians(a)))}" cy="{f(cy + 62 * math.sin(math.radians(a)))}" r="44"/>'
            for a in range(-90, 270, 60))
        return outlined(petals, WHITE, w) + outlined(f'<circle cx="{cx}" cy="{cy}" r="40"/>', '#ffd83a', w) + \
            f'<circle cx="{cx - 12}" cy="{cy - 12}" r="11" fill="{WHITE}" opacity="0.8"/>'
    return ''


def knot_and_string(shade, sw, string=True, string_len=1.0):
    s = []
    if string:
        s.append(f'<path d="M192,432 C170,446 214,460 192,474 C174,486 204,494 194,{f(474 + 30 * string_len)}" '
                 f'fill="none" stroke="{INK}" stroke-width="{f(sw * 0.6)}" stroke-linecap="round"/>')
    s.append(f'<path d="M192,396 L174,430 Q192,440 210,430 Z" fill="{shade}" stroke="{INK}" '
             f'stroke-width="{f(sw * 0.8)}" stroke-linejoin="round"/>')
    return ''.join(s)


def gloss(sw):
    return (f'<ellipse cx="104" cy="118" rx="28" ry="58" transform="rotate(34 104 118)" fill="{WHITE}" opacity="0.8"/>'
            f'<circle cx="76" cy="198" r="13" fill="{WHITE}" opacity="0.7"/>')


def balloon(colour, mark='', sw=12, string=True, content=None):
    """A balloon in its local 384x512 frame. content: extra SVG drawn on the body."""
    base, shade = COLOURS[colour]
    cid = uid('body')
    mw = sw * 0.62
    inner = mark_svg(mark, mw) if content is None else content
    return (knot_and_string(shade, sw, string) +
            f'<clipPath id="{cid}"><path d="{BODY}"/></clipPath>'
            f'<path d="{BODY}" fill="{shade}"/>'
            f'<g clip-path="url(#{cid})"><ellipse cx="160" cy="180" rx="174" ry="204" fill="{base}"/>{inner}</g>'
            + gloss(sw) +
            f'<path d="{BODY}" fill="none" stroke="{INK}" stroke-width="{f(sw)}" stroke-linejoin="round"/>')


BOMB_C = (192, 262, 142)


def bomb(sw=12):
    base, shade = COLOURS['bomb']
    cx, cy, R = BOMB_C
    cid = uid('bomb')
    s = [knot_and_string(shade, sw)]
    # cap and fuse
    s.append(line('M192,104 C190,76 222,80 232,62', '#e2aa6a', 12, sw * 0.5))
    s.append(f'<rect x="158" y="98" width="68" height="34" rx="9" fill="#aaa6bd" stroke="{INK}" '
             f'stroke-width="{f(sw * 0.8)}"/><rect x="168" y="104" width="14" height="20" rx="5" fill="{WHITE}" opacity="0.6"/>')
    s.append(f'<clipPath id="{cid}"><circle cx="{cx}" cy="{cy}" r="{R}"/></clipPath>')
    s.append(f'<circle cx="{cx}" cy="{cy}" r="{R}" fill="{shade}"/>')
    s.append(f'<g clip-path="url(#{cid})"><circle cx="{cx - 20}" cy="{cy - 22}" r="{R}" fill="{base}"/></g>')
    s.append(f'<ellipse cx="120" cy="190" rx="24" ry="46" transform="rotate(40 120 190)" fill="{WHITE}" opacity="0.55"/>'
             f'<circle cx="88" cy="254" r="11" fill="{WHITE}" opacity="0.45"/>')
    # friendly face
    for ex in (150, 234):
        s.append(f'<ellipse cx="{ex}" cy="250" rx="27" ry="33" fill="{WHITE}" stroke="{INK}" stroke-width="6"/>')
        s.append(f'<circle cx="{ex + 4}" cy="257" r="15" fill="{INK}"/><circle cx="{ex - 1}" cy="251" r="6" fill="{WHITE}"/>')
    s.append(f'<path d="M160,312 Q192,342 224,312" fill="none" stroke="#ffc2d6" stroke-width="12" stroke-linecap="round"/>')
    for ex in (112, 272):
        s.append(f'<ellipse cx="{ex}" cy="300" rx="22" ry="13" fill="#ff7aa2" opacity="0.7"/>')
    s.append(f'<circle cx="{cx}" cy="{cy}" r="{R}" fill="none" stroke="{INK}" stroke-width="{f(sw)}"/>')
    # spark
    s.append(outlined(f'<polygon points="{star_points(234, 58, 38, 16, 8, -90, [1, 1, 0.8, 1])}"/>', '#ffb020', sw * 0.5, 6))
    s.append(f'<polygon points="{star_points(234, 58, 20, 9, 8, -68)}" fill="#fff27a" stroke="#fff27a" stroke-width="4" stroke-linejoin="round"/>')
    for x, y, r in ((284, 36, 7), (278, 94, 6), (186, 34, 6)):
        s.append(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffd23a" stroke="{INK}" stroke-width="4"/>')
    return ''.join(s)


def labelled_balloon(colour, label, size, baseline, sparkles=True):
    base, shade = COLOURS[colour]
    t = text(label, BCX, baseline, size, WHITE, 12)
    shadow = (f'<text x="{BCX}" y="{baseline + 10}" {FONT} font-size="{size}" text-anchor="middle" fill="{shade}" '
              f'stroke="{shade}" stroke-width="24" stroke-linejoin="round" opacity="0.8">{label}</text>')
    sp = ''
    if sparkles:
        sp = sparkle(300, 92, 24, WHITE) + sparkle(70, 320, 16, WHITE) + sparkle(312, 338, 14, WHITE)
    return balloon(colour, content=shadow + t + sp)


# ---------------------------------------------------------------- bursts
def burst(colour, mark, seed):
    rnd = random.Random(seed)
    base, shade = COLOURS[colour]
    c = 192
    jit = [1.0, 0.86, 1.0, 0.93, 0.82, 1.0, 0.9, 0.97, 0.85, 1.0, 0.92, 0.88]
    outer = star_points(c, c, 150, 92, 12, -90, [j if i % 2 == 0 else 1 for i, j in enumerate(jit)])
    innr = star_points(c, c, 100, 62, 12, -75)
    s = [outlined(f'<polygon points="{outer}"/>', base, 10, 14),
         f'<polygon points="{innr}" fill="{light(base, 0.45)}" stroke="{light(base, 0.45)}" stroke-width="10" stroke-linejoin="round"/>',
         f'<circle cx="{c}" cy="{c}" r="40" fill="{WHITE}" opacity="0.9"/>']
    # speed marks between the spikes
    for k in range(6):
        a = math.radians(-60 + k * 60 + 15)
        r0, r1 = 156, 178
        s.append(f'<line x1="{f(c + r0 * math.cos(a))}" y1="{f(c + r0 * math.sin(a))}" x2="{f(c + r1 * math.cos(a))}" '
                 f'y2="{f(c + r1 * math.sin(a))}" stroke="{INK}" stroke-width="9" stroke-linecap="round"/>')
    # confetti
    palette = [base, light(base, 0.5), '#ffd83a', WHITE, shade]
    for k in range(9):
        a = math.radians(k * 40 + rnd.uniform(-12, 12))
        r = rnd.uniform(120, 158)
        x, y = c + r * math.cos(a), c + r * math.sin(a)
        col = palette[k % len(palette)]
        if k % 3 == 0:
            s.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="9" fill="{col}" stroke="{INK}" stroke-width="4"/>')
        else:
            s.append(f'<rect x="{f(x - 11)}" y="{f(y - 6)}" width="22" height="12" rx="4" fill="{col}" stroke="{INK}" '
                     f'stroke-width="4" transform="rotate({rnd.randint(0, 180)} {f(x)} {f(y)})"/>')
    # two tiny marks flying out
    for (x, y, sz, rot) in ((84, 86, 1.0, -18), (300, 296, 0.8, 16)):
        s.append(place(tiny_mark(mark, base), x, y, sz, rot))
    return doc(384, 384, ''.join(s))


def tiny_mark(mark, base):
    w = 5
    if mark == 'heart':
        return heart(0, 0, 52, WHITE, w)
    if mark in ('star', 'gold'):
        return star(0, 0, 30, '#fff27a' if mark == 'gold' else WHITE, w, 14, 6)
    if mark == 'smile':
        return (outlined('<circle cx="0" cy="0" r="26"/>', '#ffe680', w) +
                f'<circle cx="-9" cy="-6" r="4" fill="{INK}"/><circle cx="9" cy="-6" r="4" fill="{INK}"/>'
                f'<path d="M-11,6 Q0,17 11,6" fill="none" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>')
    if mark == 'stripes':
        return (outlined('<rect x="-26" y="-20" width="52" height="40" rx="12"/>', WHITE, w) +
                f'<path d="M-26,-4 H26 M-26,10 H26" stroke="{base}" stroke-width="7"/>' +
                f'<rect x="-26" y="-20" width="52" height="40" rx="12" fill="none" stroke="{INK}" stroke-width="{w}"/>')
    if mark == 'dots':
        return outlined('<circle cx="0" cy="0" r="16"/>', WHITE, w)
    if mark == 'moon':
        return outlined(f'<path d="{crescent_path(0, 0, 26, 12, -10, 21)}"/>', '#fff3a6', w)
    if mark == 'flower':
        petals = ''.join(f'<circle cx="{f(17 * math.cos(math.radians(a)))}" cy="{f(17 * math.sin(math.radians(a)))}" r="12"/>'
                         for a in range(-90, 270, 60))
        return outlined(petals, WHITE, w) + f'<circle r="10" fill="#ffd83a" stroke="{INK}" stroke-width="4"/>'
    if mark == 'teal':
        return sparkle(0, 0, 28, WHITE, w)
    return ''


def puff(seed):
    """The bomb's pop: a soft cartoon cloud with a warm glow inside."""
    c = 192
    big = [(192, 150, 78), (120, 178, 64), (264, 178, 66), (150, 244, 70), (236, 244, 72), (192, 210, 90)]
    mid = [(192, 170, 48), (150, 210, 44), (236, 212, 46), (192, 236, 50)]
    core = [(192, 204, 38), (170, 220, 28), (214, 222, 28)]
    s = [outlined(''.join(f'<circle cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in big), '#c9c5d8', 11),
         ''.join(f'<circle cx="{x - 8}" cy="{y - 10}" r="{r - 12}" fill="#e6e3ef"/>' for x, y, r in big),
         ''.join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffb14a"/>' for x, y, r in mid),
         ''.join(f'<circle cx="{x}" cy="{y}" r="{r}" fill="#ffe47a"/>' for x, y, r in core)]
    for x, y, r in ((58, 100, 24), (330, 96, 20), (48, 290, 18), (336, 300, 24), (192, 336, 18), (100, 48, 14)):
        s.append(outlined(f'<circle cx="{x}" cy="{y}" r="{r}"/>', '#d9d5e6', 6))
        s.append(f'<circle cx="{x - 5}" cy="{y - 5}" r="{f(r * 0.45)}" fill="{WHITE}"/>')
    s.append(sparkle(300, 40, 22, '#ffd23a', 5) + sparkle(44, 200, 18, '#ffd23a', 5) + sparkle(290, 352, 16, '#ffb14a', 5))
    return doc(384, 384, ''.join(s))


# ---------------------------------------------------------------- numerals
def points(label):
    size, base = 120, 122
    shadow = (f'<text x="128" y="{base + 8}" {FONT} font-size="{size}" text-anchor="middle" fill="{INK}" '
              f'stroke="{INK}" stroke-width="26" stroke-linejoin="round" opacity="0.3">{label}</text>')
    return doc(256, 160, shadow + text(label, 128, base, size, WHITE, 12))


def digit(d):
    size, base = 204, 170
    shadow = (f'<text x="80" y="{base + 9}" {FONT} font-size="{size}" text-anchor="middle" fill="{INK}" '
              f'stroke="{INK}" stroke-width="26" stroke-linejoin="round" opacity="0.3">{d}</text>')
    shine = (f'<clipPath id="dg"><text x="80" y="{base}" {FONT} font-size="{size}" text-anchor="middle">{d}</text></clipPath>'
             f'<rect x="0" y="{base - 42}" width="160" height="60" fill="#dceefe" clip-path="url(#dg)"/>')
    return doc(160, 200, shadow + text(d, 80, base, size, WHITE, 13) + shine)


# ---------------------------------------------------------------- hearts and icons
def heart_icon(full):
    s = 1.36
    if full:
        base, shade = COLOURS['red']
        cid = uid('hrt')
        g = (f'<clipPath id="{cid}"><path d="{HEART}"/></clipPath><path d="{HEART}" fill="{shade}"/>'
             f'<g clip-path="url(#{cid})"><path d="{HEART}" fill="{base}" transform="translate(-8,-9)"/></g>'
             f'<ellipse cx="-30" cy="-30" rx="12" ry="18" transform="rotate(40 -30 -30)" fill="{WHITE}" opacity="0.85"/>'
             f'<circle cx="-44" cy="-8" r="5" fill="{WHITE}" opacity="0.7"/>'
             f'<path d="{HEART}" fill="none" stroke="{INK}" stroke-width="{f(12 / s)}" stroke-linejoin="round"/>')
    else:
        g = (f'<path d="{HEART}" fill="#dad7e4" opacity="0.9"/>'
             f'<path d="M6,-40 L-6,-18 L10,-4 L-4,16 L4,34" fill="none" stroke="#7b7690" stroke-width="{f(7 / s)}" '
             f'stroke-linecap="round" stroke-linejoin="round"/>'
             f'<path d="{HEART}" fill="none" stroke="#6f6a86" stroke-width="{f(12 / s)}" stroke-linejoin="round"/>')
    return doc(192, 192, place(g, 96, 104, s, 0, 0, -8))


def icon_star():
    return doc(192, 192, star(96, 102, 74, '#ffc21c', 11, 37, 14) +
               f'<polygon points="{star_points(96, 102, 43, 22, 5)}" fill="#ffe680" stroke="#ffe680" stroke-width="8" stroke-linejoin="round"/>'
               f'<ellipse cx="80" cy="80" rx="8" ry="13" transform="rotate(35 78 76)" fill="{WHITE}" opacity="0.9"/>')


def crown(cx, cy, s=1.0, w=11):
    shape = ('<path d="M-76,40 L-84,-40 L-40,-2 L0,-58 L40,-2 L84,-40 L76,40 Z"/>'
             '<rect x="-80" y="30" width="160" height="36" rx="12"/>')
    tips = ''.join(f'<circle cx="{x}" cy="{y}" r="13"/>' for x, y in ((-84, -46), (0, -66), (84, -46)))
    g = (outlined(shape + tips, '#ffc21c', w / s) +
         '<rect x="-70" y="34" width="140" height="10" rx="5" fill="#ffe680"/>'
         f'<circle cx="0" cy="48" r="11" fill="#f4433c" stroke="{INK}" stroke-width="{f(5 / s)}"/>'
         f'<circle cx="-44" cy="48" r="8" fill="#3d8eff" stroke="{INK}" stroke-width="{f(5 / s)}"/>'
         f'<circle cx="44" cy="48" r="8" fill="#52c447" stroke="{INK}" stroke-width="{f(5 / s)}"/>'
         f'<path d="M-62,-14 L-58,20" stroke="{WHITE}" stroke-width="8" stroke-linecap="round" opacity="0.8"/>')
    return place(g, cx, cy, s)


def icon_crown():
    return doc(192, 192, crown(96, 104, 0.86))


# ---------------------------------------------------------------- hands, ticks, misc pieces
def hand(sw=10, cuff='#3d8eff'):
    """A pointing hand, finger up, fingertip at (0,0); about 170 x 270."""
    parts = ('<rect x="-24" y="0" width="48" height="150" rx="24"/>'
             '<rect x="-42" y="96" width="134" height="128" rx="46"/>'
             '<rect x="12" y="92" width="78" height="42" rx="21"/>'
             '<rect x="12" y="130" width="80" height="42" rx="21"/>'
             '<rect x="12" y="168" width="74" height="40" rx="20"/>')
    thumb = f'<path d="M-56,196 L-22,144" fill="none" stroke="{INK}" stroke-width="{f(44 + 2 * sw)}" stroke-linecap="round"/>'
    thumb_f = f'<path d="M-56,196 L-22,144" fill="none" stroke="{SKIN}" stroke-width="44" stroke-linecap="round"/>'
    creases = (f'<g fill="none" stroke="{INK}" stroke-width="{f(sw * 0.6)}" stroke-linecap="round">'
               '<path d="M30,132 H84"/><path d="M30,170 H82"/><path d="M24,96 C24,110 24,120 24,130"/></g>')
    nail = f'<rect x="-13" y="10" width="26" height="30" rx="11" fill="{WHITE}" opacity="0.55"/>'
    cuff_s = outlined('<rect x="-50" y="214" width="150" height="52" rx="16"/>', cuff, sw)
    shade = f'<rect x="-42" y="190" width="134" height="30" rx="14" fill="{SKIN_SHADE}" opacity="0.6"/>'
    return (f'<g fill="{INK}" stroke="{INK}" stroke-width="{f(2 * sw)}" stroke-linejoin="round">{parts}</g>' + thumb +
            f'<g fill="{SKIN}">{parts}</g>' + thumb_f + shade + creases + nail + cuff_s)


def ripples(cx, cy, w=8, col=WHITE):
    """Tap marks: two pairs of short arcs above a fingertip at (cx, cy)."""
    s = []
    for r in (58, 92):
        for a0, a1 in ((-165, -122), (-58, -15)):
            x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
            x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
            s.append(line(f'M{f(x0)},{f(y0)} A{r},{r} 0 0 1 {f(x1)},{f(y1)}', col, 13, w * 0.7))
    return ''.join(s)


def tick_disc(cx, cy, r=70):
    return (outlined(f'<circle cx="{cx}" cy="{cy}" r="{r}"/>', '#3fbf4a', 10) +
            line(f'M{cx - r * 0.45},{cy + r * 0.02} L{cx - r * 0.1},{cy + r * 0.36} L{cx + r * 0.48},{cy - r * 0.34}',
                 WHITE, r * 0.26, 6))


def cross_disc(cx, cy, r=70):
    k = r * 0.36
    return (outlined(f'<circle cx="{cx}" cy="{cy}" r="{r}"/>', '#f4433c', 10) +
            line(f'M{cx - k},{cy - k} L{cx + k},{cy + k} M{cx + k},{cy - k} L{cx - k},{cy + k}', WHITE, r * 0.26, 6))


def eye(cx, cy, s=1.0):
    g = (outlined('<path d="M-80,0 Q0,-72 80,0 Q0,72 -80,0 Z"/>', WHITE, 10 / s) +
         f'<circle cx="0" cy="0" r="32" fill="#3d8eff" stroke="{INK}" stroke-width="{f(7 / s)}"/>'
         f'<circle cx="0" cy="0" r="15" fill="{INK}"/><circle cx="-10" cy="-11" r="8" fill="{WHITE}"/>')
    return place(g, cx, cy, s)


def arrow_right(x0, x1, y, col='#ff8f1f', w=10, t=40):
    head = 56
    d = f'M{x0},{y} H{x1 - head * 0.7}'
    return (line(d, col, t, w) +
            outlined(f'<polygon points="{x1 - head},{y - head} {x1},{y} {x1 - head},{y + head}"/>', col, w, 16))


def confetti(rnd, n, x0, y0, x1, y1, colours, w=4, avoid=None):
    s = []
    for k in range(n):
        for _ in range(20):
            x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
            if not avoid or not any((x - ax) ** 2 + (y - ay) ** 2 < ar * ar for ax, ay, ar in avoid):
                break
        col = colours[k % len(colours)]
        if k % 3 == 0:
            s.append(f'<circle cx="{f(x)}" cy="{f(y)}" r="11" fill="{col}" stroke="{INK}" stroke-width="{w}"/>')
        else:
            s.append(f'<rect x="{f(x - 14)}" y="{f(y - 7)}" width="28" height="14" rx="5" fill="{col}" stroke="{INK}" '
                     f'stroke-width="{w}" transform="rotate({rnd.randint(0, 180)} {f(x)} {f(y)})"/>')
    return ''.join(s)


def small_balloon(colour, mark, x, y, s, rot=0, sw_px=9, string=True):
    """A balloon whose body centre lands at (x, y), scaled by s, keeping a sw_px outline."""
    return place(balloon(colour, mark, sw_px / s, string), x, y, s, rot, BCX, BCY)


# ---------------------------------------------------------------- buttons and tiles
def round_button(size, colour, icon, r=None):
    base, shade = COLOURS[colour] if colour in COLOURS else colour
    c = size / 2
    r = r or size * 0.44
    top = c - size * 0.025
    depth = size * 0.045
    cid = uid('btn')
    s = [f'<circle cx="{f(c)}" cy="{f(top + depth)}" r="{f(r)}" fill="{shade}" stroke="{INK}" stroke-width="12"/>',
         f'<clipPath id="{cid}"><circle cx="{f(c)}" cy="{f(top)}" r="{f(r)}"/></clipPath>',
         f'<circle cx="{f(c)}" cy="{f(top)}" r="{f(r)}" fill="{mix(base, shade, 0.45)}"/>',
         f'<g clip-path="url(#{cid})"><circle cx="{f(c - r * 0.06)}" cy="{f(top - r * 0.1)}" r="{f(r * 0.98)}" fill="{base}"/></g>',
         f'<path d="M{f(c - r * 0.62)},{f(top - r * 0.5)} A{f(r * 0.8)},{f(r * 0.8)} 0 0 1 {f(c - r * 0.05)},{f(top - r * 0.8)}" '
         f'fill="none" stroke="{WHITE}" stroke-width="{f(r * 0.1)}" stroke-linecap="round" opacity="0.6"/>',
         f'<circle cx="{f(c)}" cy="{f(top)}" r="{f(r)}" fill="none" stroke="{INK}" stroke-width="12"/>',
         place(icon, c, top, r / 140.0)]
    return doc(size, size, ''.join(s))


# Icons are drawn for a button of radius 140 centred on (0,0); outline 9.
IW = 9


def icon_pause():
    return outlined('<rect x="-50" y="-56" width="36" height="112" rx="14"/><rect x="14" y="-56" width="36" height="112" rx="14"/>',
                    WHITE, IW)


def icon_play(s=1.0):
    return place(outlined('<polygon points="-30,-56 58,0 -30,56"/>', WHITE, IW, 30), 0, 0, s)


def icon_home(colour):
    base = COLOURS[colour][0]
    shape = '<polygon points="-70,-4 0,-66 70,-4"/><rect x="-50" y="-16" width="100" height="78" rx="8"/>' \
            '<rect x="28" y="-62" width="20" height="40" rx="4"/>'
    return (outlined(shape, WHITE, IW, 14) +
            f'<rect x="-16" y="14" width="32" height="48" rx="10" fill="{base}" stroke="{INK}" stroke-width="7"/>')


def icon_replay():
    """A round 'again' arrow going clockwise, its head at the top pointing right."""
    r = 56
    a0, a1 = math.radians(-14), math.radians(262)
    x0, y0 = r * math.cos(a0), r * math.sin(a0)
    x1, y1 = r * math.cos(a1), r * math.sin(a1)
    d = f'M{f(x0)},{f(y0)} A{r},{r} 0 1 1 {f(x1)},{f(y1)}'
    tx, ty = -math.sin(a1), math.cos(a1)
    nx, ny = math.cos(a1), math.sin(a1)
    tip = (x1 + tx * 46, y1 + ty * 46)
    b1 = (x1 - tx * 4 + nx * 40, y1 - ty * 4 + ny * 40)
    b2 = (x1 - tx * 4 - nx * 40, y1 - ty * 4 - ny * 40)
    head = f'<polygon points="{" ".join(f"{f(px)},{f(py)}" for px, py in (tip, b1, b2))}"/>'
    ink = (f'<path d="{d}" fill="none" stroke="{INK}" stroke-width="{26 + 2 * IW}" stroke-linecap="round"/>'
           f'<g fill="{INK}" stroke="{INK}" stroke-width="{2 * IW + 10}" stroke-linejoin="round">{head}</g>')
    fill = (f'<path d="{d}" fill="none" stroke="{WHITE}" stroke-width="26" stroke-linecap="round"/>'
            f'<g fill="{WHITE}" stroke="{WHITE}" stroke-width="10" stroke-linejoin="round">{head}</g>')
    return f'<g transform="translate(-4,12)">{ink}{fill}</g>'


NOTE = ('<ellipse cx="-34" cy="40" rx="26" ry="20" transform="rotate(-20 -34 40)"/>'
        '<ellipse cx="40" cy="26" rx="26" ry="20" transform="rotate(-20 40 26)"/>'
        '<rect x="-16" y="-50" width="16" height="92"/><rect x="58" y="-64" width="16" height="92"/>'
        '<polygon points="-16,-50 74,-64 74,-38 -16,-24"/>')


def icon_music(on):
    s = outlined(NOTE, WHITE, IW, 4)
    if not on:
        s += line('M-66,-66 L66,66', '#f4433c', 18, IW)
    return s


def icon_back():
    return outlined('<rect x="-30" y="-18" width="92" height="36" rx="16"/><polygon points="-66,0 -16,-54 -16,54"/>',
                    WHITE, IW, 14)


def icon_gift():
    box = '<rect x="-62" y="-8" width="124" height="76" rx="10"/><rect x="-72" y="-38" width="144" height="38" rx="10"/>'
    bow = '<ellipse cx="-26" cy="-56" rx="28" ry="18" transform="rotate(20 -26 -56)"/>' \
          '<ellipse cx="26" cy="-56" rx="28" ry="18" transform="rotate(-20 26 -56)"/>'
    return (outlined(bow, '#ffd83a', IW) + outlined(box, WHITE, IW) +
            f'<rect x="-14" y="-38" width="28" height="106" fill="#ffd83a" stroke="{INK}" stroke-width="6"/>'
            f'<path d="M-72,0 H72" stroke="{INK}" stroke-width="6"/>'
            f'<circle cx="0" cy="-48" r="13" fill="#ffd83a" stroke="{INK}" stroke-width="6"/>')


def tile(colour, content):
    base, shade = COLOURS[colour]
    s = [f'<rect x="22" y="34" width="404" height="400" rx="96" fill="{shade}" stroke="{INK}" stroke-width="12"/>',
         f'<rect x="22" y="14" width="404" height="400" rx="96" fill="{base}" stroke="{INK}" stroke-width="12"/>',
         f'<rect x="50" y="42" width="348" height="344" rx="72" fill="{light(base, 0.82)}" stroke="{mix(base, shade, 0.5)}" stroke-width="6"/>',
         f'<path d="M120,28 H328" stroke="{WHITE}" stroke-width="9" stroke-linecap="round" opacity="0.55"/>',
         content]
    return doc(448, 448, ''.join(s))


def snail(x, y, s=1.0):
    w = 8 / s
    body = '<path d="M-70,30 C-70,8 -40,4 -20,4 L70,4 C92,4 100,20 100,30 C100,40 92,44 80,44 L-60,44 C-68,44 -70,38 -70,30 Z"/>'
    stalks = f'<path d="M72,8 L64,-30 M88,10 L96,-26" stroke="{INK}" stroke-width="{f(8 + 2 * w)}" stroke-linecap="round"/>'
    stalks_f = '<path d="M72,8 L64,-30 M88,10 L96,-26" stroke="#bfe36a" stroke-width="8" stroke-linecap="round"/>'
    g = (stalks + stalks_f +
         f'<circle cx="64" cy="-34" r="11" fill="{WHITE}" stroke="{INK}" stroke-width="{f(w * 0.8)}"/><circle cx="66" cy="-33" r="5" fill="{INK}"/>'
         f'<circle cx="96" cy="-30" r="11" fill="{WHITE}" stroke="{INK}" stroke-width="{f(w * 0.8)}"/><circle cx="98" cy="-29" r="5" fill="{INK}"/>'
         + outlined(body, '#bfe36a', w) +
         f'<path d="M76,26 Q84,32 92,26" fill="none" stroke="{INK}" stroke-width="{f(w * 0.7)}" stroke-linecap="round"/>'
         + outlined('<circle cx="0" cy="-18" r="56"/>', '#ff8f1f', w) +
         f'<path d="M0,-18 m-6,0 a6,6 0 1 1 12,0 a14,14 0 1 1 -26,0 a24,24 0 1 1 46,2 a32,32 0 1 1 -62,-2" fill="none" '
         f'stroke="{INK}" stroke-width="{f(w * 0.8)}" stroke-linecap="round"/>'
         f'<ellipse cx="-26" cy="-52" rx="10" ry="6" transform="rotate(-30 -26 -52)" fill="{WHITE}" opacity="0.7"/>')
    return place(g, x, y, s)


def speed_lines(x, y, n=3, length=60, gap=34, w=7):
    return ''.join(f'<path d="M{x + (k % 2) * 12},{y + k * gap} h{length}" stroke="{INK}" stroke-width="{w}" '
                   f'stroke-linecap="round"/>' for k in range(n))


def target(cx, cy, R):
    rings = [(R, '#f4433c'), (R * 0.76, WHITE), (R * 0.52, '#f4433c'), (R * 0.28, WHITE)]
    s = outlined(f'<circle cx="{cx}" cy="{cy}" r="{R}"/>', '#f4433c', 10)
    for r, col in rings[1:]:
        s += f'<circle cx="{cx}" cy="{cy}" r="{f(r)}" fill="{col}" stroke="{INK}" stroke-width="5"/>'
    return s


INF = 'M0,0 C30,-46 88,-46 88,0 C88,46 30,46 0,0 C-30,-46 -88,-46 -88,0 C-88,46 -30,46 0,0 Z'


def infinity(cx, cy, s=1.0, col='#ffd83a', t=26):
    return place(line(INF, col, t / s, 12 / s), cx, cy, s)


# ---------------------------------------------------------------- boards
def board(w, h, rim, inset=24, radius=120, fill='#fffaf0'):
    x0, y0, x1, y1 = inset, inset, w - inset, h - inset - 18
    bw, bh = x1 - x0, y1 - y0
    return (f'<rect x="{x0}" y="{y0 + 18}" width="{bw}" height="{bh}" rx="{radius}" fill="{INK}" opacity="0.25"/>'
            f'<rect x="{x0}" y="{y0}" width="{bw}" height="{bh}" rx="{radius}" fill="{rim}" stroke="{INK}" stroke-width="14"/>'
            f'<rect x="{x0 + 40}" y="{y0 + 40}" width="{bw - 80}" height="{bh - 80}" rx="{radius - 34}" fill="{fill}" '
            f'stroke="{INK}" stroke-width="8"/>'
            f'<path d="M{x0 + radius},{y0 + 20} H{x1 - radius}" stroke="{WHITE}" stroke-width="10" stroke-linecap="round" opacity="0.45"/>')


def slot(x, y, w, h):
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{h / 2}" fill="#cfe9ff" stroke="{INK}" stroke-width="8"/>'
            f'<path d="M{x + h / 2},{y + 20} H{x + w - h / 2}" stroke="#a9d4f7" stroke-width="16" stroke-linecap="round"/>')


def tap_to_start(cx, cy, s=1.0):
    """The 'tap anywhere' hint: a hand tapping a glowing spot; fingertip at (cx, cy)."""
    return (f'<circle cx="{cx}" cy="{cy}" r="{f(120 * s)}" fill="#ffe680" opacity="0.55"/>'
            f'<circle cx="{cx}" cy="{cy}" r="{f(78 * s)}" fill="#ffd83a" opacity="0.7"/>' +
            place(ripples(0, 0, 8 / s, '#ffc21c'), cx, cy, s) +
            place(hand(10 / (0.9 * s)), cx, cy, 0.9 * s, -12))


def hand_tap():
    """The tap hint alone, for pulsing; the fingertip is at (168, 122)."""
    return doc(384, 384, f'<circle cx="168" cy="122" r="80" fill="{WHITE}" opacity="0.75"/>' +
               ripples(168, 122, 8, '#ffc21c') + place(hand(10 / 0.85), 168, 122, 0.85, -12))


# ---------------------------------------------------------------- scenes
def title_logo():
    W, H = 1600, 640
    letters = [('S', 'red', 372, -5), ('k', 'orange', 548, 4), ('y', 'yellow', 724, -4),
               ('p', 'green', 900, 5), ('o', 'blue', 1068, -4), ('p', 'purple', 1236, 4)]
    size = 300
    base_y = 420
    ys = [0, -24, 6, -18, 4, -22]
    sil, bodies = [], []
    for (ch, col, x, rot), dy in zip(letters, ys):
        base, shade = COLOURS[col]
        tr = f'transform="rotate({rot} {x} {base_y + dy - 100})"'
        t = f'<text x="{x}" y="{base_y + dy}" {FONT} font-size="{size}" text-anchor="middle" {tr}'
        sil.append(f'{t} fill="{INK}" stroke="{INK}" stroke-width="64" stroke-linejoin="round">{ch}</text>')
        bodies.append(f'{t} fill="{shade}" stroke="{shade}" stroke-width="30" stroke-linejoin="round">{ch}</text>')
        bodies.append(f'<g transform="translate(-3,-6)">{t} fill="{base}" stroke="{base}" stroke-width="22" '
                      f'stroke-linejoin="round">{ch}</text></g>')
        bodies.append(f'<g transform="translate(-6,-9)">{t} fill="{light(base, 0.35)}">{ch}</text></g>')
        bodies.append(f'{t} fill="{base}">{ch}</text>')
    shadow = f'<g transform="translate(0,16)" opacity="0.25">{"".join(sil)}</g>'
    rnd = random.Random(7)
    s = [shadow, ''.join(sil), ''.join(bodies)]
    # glints on letters
    for x, y in ((330, 200), (530, 214), (706, 290), (880, 262), (1046, 284), (1218, 260)):
        s.append(f'<ellipse cx="{x}" cy="{y}" rx="9" ry="15" transform="rotate(35 {x} {y})" fill="{WHITE}" opacity="0.9"/>')
    balloons = [('pink', 'flower', 120, 210, 0.56, -12), ('blue', 'dots', 218, 330, 0.42, 8),
                ('yellow', 'smile', 1474, 200, 0.56, 12), ('green', 'stripes', 1380, 330, 0.4, -8)]
    for col, mark, x, y, sc, rot in balloons:
        s.insert(0, small_balloon(col, mark, x, y, sc, rot, 9))
    s.append(sparkle(800, 60, 30, '#ffd83a', 6) + sparkle(470, 80, 22, WHITE, 5) + sparkle(1150, 90, 24, WHITE, 5) +
             sparkle(1330, 560, 20, '#ffd83a', 5) + sparkle(300, 560, 22, '#ffd83a', 5))
    s.append(confetti(rnd, 8, 300, 20, 1300, 130, ['#f4433c', '#3d8eff', '#52c447', '#ff71b8'], 4,
                      [(800, 60, 60), (470, 80, 50), (1150, 90, 50)]))
    return doc(W, H, ''.join(s))


def frame(w, h, band=40, radius=92):
    o = 14
    outer = f'M{o + radius},{o} H{w - o - radius} A{radius},{radius} 0 0 1 {w - o},{o + radius} V{h - o - radius} ' \
            f'A{radius},{radius} 0 0 1 {w - o - radius},{h - o} H{o + radius} A{radius},{radius} 0 0 1 {o},{h - o - radius} ' \
            f'V{o + radius} A{radius},{radius} 0 0 1 {o + radius},{o} Z'
    i = o + band
    ri = radius - band
    inner = f'M{i + ri},{i} H{w - i - ri} A{ri},{ri} 0 0 1 {w - i},{i + ri} V{h - i - ri} ' \
            f'A{ri},{ri} 0 0 1 {w - i - ri},{h - i} H{i + ri} A{ri},{ri} 0 0 1 {i},{h - i - ri} ' \
            f'V{i + ri} A{ri},{ri} 0 0 1 {i + ri},{i} Z'
    s = (f'<path d="{outer} {inner}" fill="#fffaf0" fill-rule="evenodd" stroke="{INK}" stroke-width="12" stroke-linejoin="round"/>'
         f'<path d="M{o + radius},{o + 14} H{w - o - radius}" stroke="#ffd83a" stroke-width="10" stroke-linecap="round"/>'
         f'<path d="M{o + radius},{h - o - 14} H{w - o - radius}" stroke="#bfe3ff" stroke-width="10" stroke-linecap="round"/>')
    return doc(w, h, s)


def cloud_shape(puffs, base_y, x0, x1):
    return ''.join(f'<circle cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in puffs) + \
        f'<rect x="{x0}" y="{base_y - 70}" width="{x1 - x0}" height="70" rx="35"/>'


def cloud(puffs, base_y, x0, x1, w=600, h=300):
    gid = uid('cg')
    shape = cloud_shape(puffs, base_y, x0, x1) + \
        f'<ellipse cx="{(x0 + x1) / 2}" cy="{base_y - 70}" rx="{(x1 - x0) / 2 - 40}" ry="70"/>'
    grad = (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" y1="{base_y - 130}" x2="0" y2="{base_y}">'
            f'<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#d5e7f7"/></linearGradient>')
    s = (grad + outlined(shape, f'url(#{gid})', 8, 0, '#a8cbe8') +
         ''.join(f'<ellipse cx="{x - r * 0.3}" cy="{y - r * 0.45}" rx="{f(r * 0.28)}" ry="{f(r * 0.16)}" fill="#eef6fd"/>'
                 for x, y, r in puffs[:2]))
    return doc(w, h, s)


def sky():
    """The backdrop's gradient alone: a small picture that the engine stretches over the whole sky."""
    defs = ('<linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#4aa3ec"/><stop offset="0.55" stop-color="#8fcdf6"/>'
            '<stop offset="1" stop-color="#dff4ff"/></linearGradient>')
    return doc(4, 256, '<rect width="4" height="256" fill="url(#sky)"/>', defs)


# The backdrop is laid out on a 1620 x 1920 canvas (192 pixels a world unit); the sun and the hills are cut
# from it as pictures of their own, placed in the scenes as children of the sky.
SUN_BOX = (830, 60, 520, 520)
HILLS_BOX = (0, 1512, 1620, 408)


def sun():
    x0, y0, w, h = SUN_BOX
    defs = ('<radialGradient id="glow"><stop offset="0" stop-color="#fff6c2" stop-opacity="0.9"/>'
            '<stop offset="0.45" stop-color="#fff3b0" stop-opacity="0.45"/>'
            '<stop offset="1" stop-color="#fff3b0" stop-opacity="0"/></radialGradient>')
    s = [f'<circle cx="1090" cy="320" r="260" fill="url(#glow)"/>',
         f'<circle cx="1090" cy="320" r="96" fill="#ffe066"/>',
         f'<circle cx="1090" cy="320" r="96" fill="none" stroke="#ffc94a" stroke-width="8"/>',
         f'<circle cx="1064" cy="293" r="52" fill="#fff1a0" opacity="0.8"/>']
    return doc(w, h, f'<g transform="translate({-x0},{-y0})">' + ''.join(s) + '</g>', defs)


def hills():
    W, H = 1620, 1920
    x0, y0, w, h = HILLS_BOX
    s = []
    # back hills
    # The outlines run on past the picture's sides and bottom: a wide screen lays the picture beside a
    # mirrored copy of itself, and no outline may show at the join.
    s.append(f'<path d="M-20,1610 H0 C220,1520 420,1530 620,1600 C820,1670 1000,1540 1220,1530 C1400,1522 1520,1570 1620,1600 '
             f'H1640 V{H + 20} H-20 Z" fill="#9edb83" stroke="#79c067" stroke-width="8"/>')
    # front hills
    s.append(f'<path d="M-20,1720 H0 C180,1650 360,1640 560,1710 C760,1780 900,1680 1120,1672 C1320,1666 1480,1720 1620,1700 '
             f'H1640 V{H + 20} H-20 Z" fill="#62c552" stroke="#47a645" stroke-width="8"/>')
    s.append(f'<path d="M-20,1840 H0 C300,1800 600,1830 900,1850 C1200,1870 1400,1820 1620,1830 H1640 V{H + 20} H-20 Z" fill="#55b848"/>')
    rnd = random.Random(11)
    cols = ['#ffffff', '#ffd83a', '#ff71b8', '#ffffff', '#ff8f1f', '#9c5ce6']
    for k in range(22):
        x = 40 + k * 72 + rnd.uniform(-18, 18)
        # height of the front hill roughly at x
        y = 1760 + rnd.uniform(0, 110)
        col = cols[k % len(cols)]
        s.append(f'<path d="M{f(x)},{f(y)} v26" stroke="#3f8f3c" stroke-width="5" stroke-linecap="round"/>')
        petals = ''.join(f'<circle cx="{f(x + 10 * math.cos(math.radians(a)))}" cy="{f(y + 10 * math.sin(math.radians(a)))}" r="8"/>'
                         for a in range(-90, 270, 72))
        s.append(f'<g fill="{col}" stroke="#3f8f3c" stroke-width="3">{petals}</g>'
                 f'<circle cx="{f(x)}" cy="{f(y)}" r="6" fill="#ffb020"/>')
    for k in range(14):
        x = 60 + k * 110 + rnd.uniform(-30, 30)
        y = 1700 + rnd.uniform(20, 200)
        s.append(f'<path d="M{f(x)},{f(y)} q6,-18 12,0 q6,-22 12,0" fill="none" stroke="#47a645" stroke-width="5" stroke-linecap="round"/>')
    return doc(w, h, f'<g transform="translate({-x0},{-y0})">' + ''.join(s) + '</g>')


def mode_easy():
    return tile('green', small_balloon('blue', 'dots', 170, 150, 0.5, -6) +
                snail(286, 330, 0.9) +
                f'<path d="M176,268 C190,300 230,300 250,318" fill="none" stroke="{INK}" stroke-width="5" stroke-linecap="round"/>')


def mode_medium():
    return tile('yellow', small_balloon('red', 'heart', 150, 210, 0.52, -8) + small_balloon('blue', 'dots', 296, 170, 0.52, 8))


def mode_high():
    s = speed_lines(88, 316, 3, 56) + speed_lines(204, 332, 3, 50) + speed_lines(310, 300, 3, 56)
    return tile('orange', s + small_balloon('green', 'stripes', 118, 196, 0.42, -10) +
                small_balloon('pink', 'flower', 224, 150, 0.44) + small_balloon('purple', 'moon', 330, 196, 0.42, 10))


def mode_challenge():
    return tile('red', target(224, 232, 150) + small_balloon('blue', 'dots', 290, 150, 0.36, 10) +
                place(tick_disc(0, 0, 46), 140, 324, 1))


def mode_endless():
    return tile('purple', infinity(224, 300, 1.45, '#ffd83a', 26) +
                small_balloon('red', 'heart', 124, 140, 0.34, -10) + small_balloon('green', 'stripes', 224, 118, 0.34) +
                small_balloon('orange', 'star', 324, 140, 0.34, 10))


def letter_balloon(colour, letter, x, y, s, rot=0, sw_px=9):
    content = text(letter, BCX, BCY + 78, 220, WHITE, 12 / 1.0)
    return place(balloon(colour, sw=sw_px / s, content=content), x, y, s, rot, BCX, BCY)


def mode_alphabets():
    return tile('blue', letter_balloon('red', 'A', 122, 230, 0.44, -10) + letter_balloon('yellow', 'B', 224, 170, 0.44) +
                letter_balloon('green', 'C', 326, 230, 0.44, 10))


def panel_pause():
    W, H = 1800, 1500
    puffs = [(430, 380, 220), (780, 290, 250), (1120, 300, 240), (1420, 420, 210), (310, 760, 230), (1490, 780, 230),
             (330, 1010, 200), (1470, 1010, 200), (430, 1150, 220), (900, 1190, 250), (1370, 1150, 220)]
    body = '<rect x="200" y="330" width="1400" height="970" rx="220"/>'
    shape = ''.join(f'<circle cx="{x}" cy="{y}" r="{r}"/>' for x, y, r in puffs) + body
    gid = uid('pz')
    grad = (f'<linearGradient id="{gid}" gradientUnits="userSpaceOnUse" x1="0" y1="900" x2="0" y2="1440">'
            f'<stop offset="0" stop-color="#fffaf0"/><stop offset="1" stop-color="#dcecfa"/></linearGradient>')
    s = [grad, f'<g transform="translate(0,20)" opacity="0.25" fill="{INK}">{shape}</g>',
         outlined(shape, f'url(#{gid})', 14)]
    # a sleeping balloon
    face = (f'<path d="M124,196 Q146,218 168,196 M216,196 Q238,218 260,196" fill="none" stroke="{INK}" stroke-width="13" '
            f'stroke-linecap="round"/><ellipse cx="192" cy="270" rx="20" ry="14" fill="{INK}"/>'
            f'<ellipse cx="104" cy="238" rx="24" ry="14" fill="#ff8aa8" opacity="0.75"/>'
            f'<ellipse cx="280" cy="238" rx="24" ry="14" fill="#ff8aa8" opacity="0.75"/>')
    s.append(place(balloon('blue', sw=12 / 1.15, content=face), 740, 560, 1.15, -8, BCX, BCY))
    s.append(text('Z', 1080, 500, 170, '#bfe3ff', 11, extra='transform="rotate(-10 1080 500)"'))
    s.append(text('z', 1220, 380, 130, '#bfe3ff', 10, extra='transform="rotate(-14 1220 380)"'))
    s.append(text('z', 1330, 280, 96, '#bfe3ff', 9, extra='transform="rotate(-18 1330 280)"'))
    # a little moon: it is nap time
    s.append(outlined(f'<path d="{crescent_path(1250, 700, 92, 44, -34, 78)}"/>', '#ffe680', 10) +
             f'<circle cx="1212" cy="742" r="10" fill="#ffd23a"/><circle cx="1190" cy="690" r="7" fill="#ffd23a"/>')
    s.append(sparkle(440, 420, 26, '#ffd83a', 6) + sparkle(1480, 560, 20, '#ffd83a', 5) + sparkle(1010, 780, 18, '#ffd83a', 5))
    return doc(W, H, ''.join(s))


def panel_gameover():
    W, H = 1800, 2200
    s = [board(W, H, '#ffc21c')]
    rnd = random.Random(5)
    s.append(confetti(rnd, 18, 150, 110, 1650, 700, ['#f4433c', '#3d8eff', '#52c447', '#ff71b8', '#ff8f1f', '#9c5ce6'], 5,
                      [(900, 400, 330), (640, 440, 150), (1160, 440, 150)]))
    s.append(small_balloon('red', 'heart', 640, 440, 0.66, -14))
    s.append(small_balloon('blue', 'dots', 1160, 440, 0.66, 14))
    s.append(small_balloon('yellow', 'smile', 900, 370, 0.8))
    s.append(sparkle(450, 220, 36, '#ffd83a', 7) + sparkle(1360, 230, 32, '#ffd83a', 7) + sparkle(1420, 640, 24, WHITE, 6))
    # score rows: icon at x 330, digits slot 540..1600 (centre x 1070)
    for cy, icon in ((960, 'star'), (1320, 'crown')):
        s.append(slot(540, cy - 140, 1060, 280))
        if icon == 'star':
            s.append(star(330, cy + 6, 130, '#ffc21c', 12, 64, 16) +
                     f'<polygon points="{star_points(330, cy + 6, 76, 40, 5)}" fill="#ffe680" stroke="#ffe680" stroke-width="10" stroke-linejoin="round"/>')
        else:
            s.append(crown(330, cy, 1.4))
    return doc(W, H, ''.join(s))


def htp(kind):
    W, H = 1800, 2200
    rim = {'simple': '#52c447', 'challenge': '#ff71b8', 'endless': '#9c5ce6'}[kind]
    s = [board(W, H, rim)]
    if kind == 'simple':
        s.append(''.join(heart(x, 240, 130, COLOURS['red'][0], 10) for x in (720, 900, 1080)))
        s.append(small_balloon('red', 'heart', 500, 900, 1.2, -6, 12))
        s.append(place(hand(10 / 1.3), 540, 960, 1.3, -18))
        s.append(place(ripples(0, 0, 8, '#ffd83a'), 540, 960, 1.25))
        s.append(arrow_right(850, 1060, 920))
        s.append(place(burst_group('red', 'heart', 3), 1380, 910, 1.55))
    elif kind == 'challenge':
        s.append(f'<rect x="330" y="150" width="1140" height="470" rx="120" fill="#fff1b8" stroke="{INK}" stroke-width="10"/>')
        s.append(eye(530, 385, 1.3) + place(hand(10 / 0.9), 980, 370, 0.9, 90) +
                 small_balloon('blue', 'dots', 1230, 370, 0.72, 0, 10))
        for x, good, col, mark, rot in ((520, True, 'blue', 'dots', -6), (1280, False, 'red', 'heart', 6)):
            s.append(small_balloon(col, mark, x, 1040, 0.95, rot, 12))
            s.append(place(hand(10 / 1.05), x + 40, 1110, 1.05, -16))
            s.append(place(ripples(0, 0, 8, '#ffd83a'), x + 40, 1110, 1.1))
            s.append(tick_disc(x + 210, 860, 80) if good else cross_disc(x + 210, 860, 80))
    else:
        s.append(infinity(900, 420, 3.2, '#ffd83a', 44))
        for col, mark, x, y, sc, rot in (('red', 'heart', 430, 960, 0.7, -10), ('orange', 'star', 680, 820, 0.7, -4),
                                         ('green', 'stripes', 920, 1000, 0.7, 4), ('blue', 'dots', 1160, 830, 0.7, 8),
                                         ('pink', 'flower', 1390, 980, 0.7, 12)):
            s.append(small_balloon(col, mark, x, y, sc, rot, 10))
        s.append(''.join(f'<path d="M{x},1270 v80 m-34,-44 l34,-40 l34,40" fill="none" stroke="{INK}" stroke-width="20" '
                         f'stroke-linecap="round" stroke-linejoin="round" opacity="0.3"/>' for x in (560, 900, 1240)))
    s.append(tap_to_start(900, 1690, 1.35))
    return doc(W, H, ''.join(s))


def burst_group(colour, mark, seed):
    svg = burst(colour, mark, seed)
    inner = svg.split('<defs></defs>\n', 1)[1].rsplit('</svg>', 1)[0]
    return place(inner, 0, 0, 1, 0, 192, 192)


def caption_target():
    W, H = 640, 256
    s = [f'<rect x="14" y="14" width="612" height="222" rx="111" fill="#fff1b8" stroke="{INK}" stroke-width="12"/>',
         eye(150, 125, 1.05),
         place(hand(10 / 0.82), 600, 112, 0.82, 90)]
    return doc(W, H, ''.join(s))


def hud_plate(width, height):
    """A plate behind a part of the HUD, width x height world units: balloons rise behind it, so that none
    passes behind a digit or beside the target as if it were one."""
    W, H = round(width * 384), round(height * 384)
    sw = 10
    return doc(W, H, f'<rect x="{sw}" y="{sw}" width="{W - 2 * sw}" height="{H - 2 * sw}" rx="{min(H // 2 - sw, 96)}" '
                     f'fill="#fffaf0" stroke="{INK}" stroke-width="{sw}"/>')


# ---------------------------------------------------------------- house ads
def download_pill():
    W, H = 600, 180
    base, shade = COLOURS['green']
    arrow = line('M0,-34 V30 M-28,6 L0,34 L28,6', WHITE, 16, 6)
    return doc(W, H, f'<rect x="10" y="24" width="{W - 20}" height="{H - 34}" rx="70" fill="{shade}" stroke="{INK}" stroke-width="10"/>'
                     f'<rect x="10" y="10" width="{W - 20}" height="{H - 34}" rx="70" fill="{base}" stroke="{INK}" stroke-width="10"/>' +
               place(arrow, 92, 84) + text('Download', 340, 112, 80, WHITE, 8))


def panel_dialog():
    return doc(1000, 820, board(1000, 820, '#3d8eff', 24, 110))


# ---------------------------------------------------------------- main
def all_svgs():
    out = {}

    def put(name, svg):
        out[name] = svg
        _ids[0] = 0

    import gate_art  # the parental gate and the cross-promotion tile; it uses the helpers above
    for name, svg in gate_art.gate_svgs().items():
        put(name, svg)
    for colour, mark in REGULAR:
        put(f'balloon-{colour}-{mark}', doc(384, 512, balloon(colour, mark)))
        put(f'burst-{colour}', burst(colour, mark, hash_seed(colour)))
    put('balloon-bomb', doc(384, 512, bomb()))
    put('balloon-plus10', doc(384, 512, labelled_balloon('gold', '+10', 148, BCY + 56)))
    put('balloon-x2', doc(384, 512, labelled_balloon('teal', 'x2', 196, BCY + 70)))
    put('burst-bomb', puff(1))
    put('burst-gold', burst('gold', 'gold', 21))
    put('burst-teal', burst('teal', 'teal', 22))
    for label, name in (('+5', 'points-5'), ('+10', 'points-10'), ('x2', 'points-x2')):
        put(name, points(label))
    for d in range(10):
        put(f'digit-{d}', digit(str(d)))
    put('heart-full', heart_icon(True))
    put('heart-empty', heart_icon(False))
    put('icon-score', icon_star())
    put('icon-best', icon_crown())
    put('btn-pause', round_button(320, 'orange', icon_pause()))
    put('btn-play', round_button(320, 'green', icon_play()))
    put('btn-home', round_button(320, 'blue', icon_home('blue')))
    put('btn-replay', round_button(320, 'gold', icon_replay()))
    put('btn-music-on', round_button(320, 'purple', icon_music(True)))
    put('btn-music-off', round_button(320, 'grey', icon_music(False)))
    put('btn-back', round_button(320, 'teal', icon_back()))
    put('btn-start', round_button(512, 'green', icon_play(1.1)))
    put('btn-bundles', round_button(320, 'pink', icon_gift()))
    put('title-logo', title_logo())
    put('tile-frame', frame(640, 640))
    put('ad-frame', frame(640, 400, 40, 80))
    put('btn-download', download_pill())
    put('panel-dialog', panel_dialog())
    put('mode-easy', mode_easy())
    put('mode-medium', mode_medium())
    put('mode-high', mode_high())
    put('mode-challenge', mode_challenge())
    put('mode-endless', mode_endless())
    put('mode-alphabets', mode_alphabets())
    put('panel-pause', smaller(panel_pause()))
    put('panel-gameover', smaller(panel_gameover()))
    put('htp-simple', smaller(htp('simple')))
    put('htp-challenge', smaller(htp('challenge')))
    put('htp-endless', smaller(htp('endless')))
    put('caption-target', caption_target())
    put('hud-plate-score', hud_plate(2.23, 0.62))
    put('hud-plate-lives', hud_plate(1.52, 0.62))
    put('hud-plate-target', hud_plate(2.3, 0.94))
    put('hand-tap', hand_tap())
    put('sky', sky())
    put('sun', sun())
    put('hills', hills())
    put('ad-close', ad_close())
    put('cloud-1', cloud([(190, 150, 80), (300, 118, 100), (420, 150, 78), (120, 200, 56), (490, 200, 54)], 262, 70, 540))
    put('cloud-2', cloud([(170, 170, 70), (270, 130, 88), (380, 120, 80), (470, 170, 64)], 262, 90, 540))
    put('cloud-3', cloud([(220, 160, 84), (340, 140, 96), (430, 190, 60), (150, 200, 50)], 262, 100, 500))
    return out


def ad_close():
    """The close button of the test network's interstitial: plain ad chrome, not the game's style."""
    k = 20
    return doc(128, 128, f'<circle cx="64" cy="64" r="56" fill="#3a3550" stroke="{WHITE}" stroke-width="8"/>'
                         f'<path d="M{64 - k},{64 - k} L{64 + k},{64 + k} M{64 + k},{64 - k} L{64 - k},{64 + k}" '
                         f'stroke="{WHITE}" stroke-width="12" stroke-linecap="round"/>')


def hash_seed(s):
    return sum((i + 1) * ord(c) for i, c in enumerate(s))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), 'svg')
    os.makedirs(folder, exist_ok=True)
    svgs = all_svgs()
    for stale in sorted(os.listdir(folder)):  # sources of sprites that no longer exist
        if stale.endswith('.svg') and stale[:-4] not in svgs:
            os.remove(os.path.join(folder, stale))
    for name, svg in svgs.items():
        path = os.path.join(folder, name + '.svg')
        old = open(path).read() if os.path.exists(path) else None
        if old != svg:
            with open(path, 'w') as fh:
                fh.write(svg)


if __name__ == '__main__':
    main()
