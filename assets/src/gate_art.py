#!/usr/bin/env python3
"""Art of the parental gate, the cross-promotion tile and the promoted-app ads, in the family style of
make_svgs.py (whose helpers it uses).

gate_svgs() feeds the game's sprites. Run as a script, it writes the pictures of the sample ad service's
cross-promotion list (imaginary apps of the maker) into the folder given as argument.
"""
import math
import os
import sys

import make_svgs as m
from make_svgs import INK, WHITE, COLOURS, doc, outlined, place, light, mix, star, sparkle, heart


def app_icon(colour, content, size=512):
    """A rounded app icon: a coloured face with a soft top light, thick outline, content drawn for 512."""
    base, shade = COLOURS[colour]
    gid = m.uid('ai')
    r = size * 0.2
    s = [f'<linearGradient id="{gid}" x1="0" y1="0" x2="0" y2="1">'
         f'<stop offset="0" stop-color="{light(base, 0.35)}"/><stop offset="1" stop-color="{base}"/></linearGradient>',
         f'<rect x="10" y="10" width="{size - 20}" height="{size - 20}" rx="{r}" fill="url(#{gid})" '
         f'stroke="{INK}" stroke-width="14"/>',
         f'<path d="M{r + 10},34 H{size - r - 10}" stroke="{WHITE}" stroke-width="12" stroke-linecap="round" '
         f'opacity="0.5"/>',
         place(content, size / 2, size / 2, size / 512.0)]
    return doc(size, size, ''.join(s))


# Contents are drawn for an icon of 512 centred on (0, 0).
def fish():
    body = '<ellipse cx="-20" cy="0" rx="150" ry="105"/><polygon points="110,0 200,-90 200,90"/>'
    return (outlined(body, '#ff8f1f', 10, 20) +
            outlined('<path d="M-40,-96 Q0,-170 60,-92 Z"/>', '#ffd83a', 8, 8) +
            '<path d="M-60,-70 Q-20,0 -60,70" fill="none" stroke="#e0601a" stroke-width="12" stroke-linecap="round"/>'
            f'<circle cx="-105" cy="-25" r="26" fill="{WHITE}" stroke="{INK}" stroke-width="9"/>'
            f'<circle cx="-100" cy="-22" r="12" fill="{INK}"/>'
            f'<circle cx="-150" cy="-150" r="26" fill="{light("#3d8eff", 0.7)}" stroke="{INK}" stroke-width="8"/>'
            f'<circle cx="-200" cy="-90" r="15" fill="{light("#3d8eff", 0.7)}" stroke="{INK}" stroke-width="7"/>')


def rocket():
    body = '<path d="M0,-190 C70,-130 80,-40 70,90 H-70 C-80,-40 -70,-130 0,-190 Z"/>'
    fins = '<polygon points="-70,20 -140,120 -70,110"/><polygon points="70,20 140,120 70,110"/>'
    flame = '<path d="M-40,100 Q0,230 40,100 Z"/>'
    return (outlined(flame, '#ffd83a', 9, 10) + outlined(fins, '#f4433c', 10, 10) + outlined(body, WHITE, 10, 10) +
            f'<circle cx="0" cy="-60" r="40" fill="#3d8eff" stroke="{INK}" stroke-width="12"/>'
            f'<circle cx="-12" cy="-72" r="12" fill="{WHITE}" opacity="0.8"/>' +
            sparkle(-160, -140, 34, WHITE) + sparkle(150, -170, 24, WHITE) + sparkle(170, 40, 20, WHITE))


def flower():
    petals = ''.join(f'<circle cx="{m.f(95 * math.cos(a * math.pi / 3))}" '
                     f'cy="{m.f(-40 + 95 * math.sin(a * math.pi / 3))}" r="62"/>' for a in range(6))
    stem = '<path d="M0,60 Q-10,140 0,210" fill="none" stroke="#2e9745" stroke-width="30" stroke-linecap="round"/>'
    return (f'<path d="M0,60 Q-10,140 0,210" fill="none" stroke="{INK}" stroke-width="48" stroke-linecap="round"/>' +
            stem + outlined('<ellipse cx="60" cy="150" rx="55" ry="26" transform="rotate(-30 60 150)"/>', '#52c447', 9) +
            outlined(petals, '#ff71b8', 10) + outlined('<circle cx="0" cy="-40" r="58"/>', '#ffd83a', 10) +
            f'<circle cx="-20" cy="-50" r="8" fill="{INK}"/><circle cx="20" cy="-50" r="8" fill="{INK}"/>'
            f'<path d="M-22,-22 Q0,-4 22,-22" fill="none" stroke="{INK}" stroke-width="8" stroke-linecap="round"/>')


def night_sky():
    moon = '<path d="M40,-170 A150,150 0 1 0 150,60 A120,120 0 1 1 40,-170 Z"/>'
    return (outlined(moon, '#ffd83a', 10, 8) + star(-120, -110, 60, WHITE, 9) + star(150, -120, 40, '#ffd83a', 8) +
            star(-150, 120, 34, '#bfe3ff', 7) + sparkle(140, 170, 30, WHITE) + sparkle(-40, -190, 22, WHITE))


def balloons_bunch():
    return (m.small_balloon('red', 'heart', -95, -40, 0.5, -12) + m.small_balloon('yellow', 'smile', 95, -50, 0.5, 12) +
            m.small_balloon('blue', 'dots', 0, -95, 0.55) + sparkle(-170, -170, 26, WHITE) + sparkle(175, 120, 22, WHITE))


PROMO = {  # picture name: (colour, content), one per imaginary app of the list
    'promo-bubble-fish': ('teal', fish),
    'promo-rocket-colours': ('purple', rocket),
    'promo-garden-count': ('green', flower),
    'promo-night-shapes': ('blue', night_sky),
}


def ad_mark():
    """The small plain mark that tells a grown-up an ad from the game's own buttons."""
    return doc(132, 76, f'<rect x="6" y="6" width="120" height="64" rx="32" fill="{WHITE}" stroke="{INK}" stroke-width="8"/>'
                        f'<text x="66" y="55" {m.FONT} font-size="46" text-anchor="middle" fill="{INK}">Ad</text>')


def padlock():
    """The gate's padlock, centred on (0, 0): drawn on the gate's ribbon and over an entry point it shuts."""
    return (f'<path d="M-34,0 V-30 A34,34 0 0 1 34,-30 V0" fill="none" stroke="{INK}" stroke-width="30"/>'
            f'<path d="M-34,0 V-30 A34,34 0 0 1 34,-30 V0" fill="none" stroke="#ffd83a" stroke-width="14"/>' +
            outlined('<rect x="-56" y="-6" width="112" height="86" rx="18"/>', '#ffd83a', 8) +
            f'<circle cx="0" cy="30" r="12" fill="{INK}"/><rect x="-5" y="30" width="10" height="28" fill="{INK}"/>')


def shut_padlock():
    """The padlock on a white round badge, so that it reads over any picture, larger than on the ribbon."""
    return doc(288, 288, f'<circle cx="144" cy="144" r="130" fill="{WHITE}" stroke="{INK}" stroke-width="14"/>' +
               place(padlock(), 144, 138, 1.35))


def gate_panel(w=960, h=1240):
    """The gate's card: a friendly cream card with a purple ribbon on top carrying a padlock."""
    purple, shade = COLOURS['purple']
    rib = 200
    s = [f'<rect x="14" y="34" width="{w - 28}" height="{h - 48}" rx="90" fill="{mix("#fffaf0", INK, 0.25)}" '
         f'stroke="{INK}" stroke-width="14"/>',
         f'<rect x="14" y="14" width="{w - 28}" height="{h - 48}" rx="90" fill="#fffaf0" stroke="{INK}" stroke-width="14"/>',
         f'<path d="M14,{rib} V104 A90,90 0 0 1 104,14 H{w - 104} A90,90 0 0 1 {w - 14},104 V{rib} Z" fill="{purple}" '
         f'stroke="{INK}" stroke-width="14" stroke-linejoin="round"/>',
         f'<path d="M110,44 H{w - 110}" stroke="{WHITE}" stroke-width="12" stroke-linecap="round" opacity="0.45"/>',
         # the padlock, on the ribbon's left
         place(padlock(), 118, 96, 1.0),
         # a soft well where the question sits
         f'<rect x="70" y="{rib + 70}" width="{w - 140}" height="300" rx="60" fill="{light("#3d8eff", 0.86)}" '
         f'stroke="{mix("#3d8eff", WHITE, 0.4)}" stroke-width="8"/>']
    return doc(w, h, ''.join(s))


def answer_button():
    base, shade = COLOURS['yellow']
    s = [f'<rect x="14" y="34" width="252" height="232" rx="64" fill="{shade}" stroke="{INK}" stroke-width="12"/>',
         f'<rect x="14" y="14" width="252" height="232" rx="64" fill="{base}" stroke="{INK}" stroke-width="12"/>',
         f'<rect x="38" y="38" width="204" height="184" rx="46" fill="{light(base, 0.8)}"/>',
         f'<path d="M74,28 H206" stroke="{WHITE}" stroke-width="9" stroke-linecap="round" opacity="0.6"/>']
    return doc(280, 280, ''.join(s))


def icon_cross():
    return outlined('<rect x="-20" y="-70" width="40" height="140" rx="18" transform="rotate(45)"/>'
                    '<rect x="-20" y="-70" width="40" height="140" rx="18" transform="rotate(-45)"/>', WHITE, m.IW)


def loading():
    """Three balloons in a ring, shown for the moment a link takes to open."""
    return doc(384, 384, m.small_balloon('red', 'heart', 192, 110, 0.4) + m.small_balloon('blue', 'dots', 110, 250, 0.4, -20) +
               m.small_balloon('yellow', 'smile', 274, 250, 0.4, 20))


def gate_svgs():
    return {
        'gate-panel': gate_panel(),
        'btn-answer': answer_button(),
        'btn-close': m.round_button(320, 'red', icon_cross()),
        'gate-loading': loading(),
        'gate-padlock': shut_padlock(),
        'ad-mark': ad_mark(),
        'promo-placeholder': app_icon('gold', balloons_bunch()),
        'app-ad-a': app_icon('teal', fish(), 320),
        'app-ad-b': app_icon('purple', rocket(), 320),
    }


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    for name, (colour, content) in PROMO.items():
        m._ids[0] = 0
        svg = app_icon(colour, content())
        with open(os.path.join(folder, name + '.svg'), 'w') as fh:
            fh.write(svg)


if __name__ == '__main__':
    main()
