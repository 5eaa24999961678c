#!/usr/bin/env python3
"""Draws the dice's art as SVG under assets/UI/Board/Dice/ (the six faces
with their pips, the dice's shadow) and the doubles view's under
assets/UI/Board/Doubles/ (the header and sub-header strips, the extra-dice
badge, the six double pictures made from the face art, the second- and
third-double markers, the jail card and its two siren lights). The kit's
style as the board's art: rounded shapes, navy outlines, flat palette
colours, a soft navy shadow, no text. Run from the repository's root; the
output is checked in.
"""
from board_art import NAVY, CREAM, WHITE, RED, YELLOW, BLUE, GREEN, ORANGE, GREY, SHADOW, svg, write

PIPS = {
    1: [(0.5, 0.5)],
    2: [(0.28, 0.28), (0.72, 0.72)],
    3: [(0.27, 0.27), (0.5, 0.5), (0.73, 0.73)],
    4: [(0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)],
    5: [(0.27, 0.27), (0.73, 0.27), (0.5, 0.5), (0.27, 0.73), (0.73, 0.73)],
    6: [(0.28, 0.25), (0.72, 0.25), (0.28, 0.5), (0.72, 0.5), (0.28, 0.75), (0.72, 0.75)],
}


def die(face, x=0, y=0, s=200):
    """One die's face: a rounded white square with a lit top edge and pips."""
    r = s * 0.2
    pip = s * 0.085
    body = [f'  <rect x="{x+8}" y="{y+8}" width="{s-16}" height="{s-16}" rx="{r}" fill="{WHITE}" stroke="{NAVY}" stroke-width="{s*0.045:.1f}"/>',
            f'  <rect x="{x+s*0.14:.1f}" y="{y+s*0.13:.1f}" width="{s*0.72:.1f}" height="{s*0.1:.1f}" rx="{s*0.05:.1f}" fill="{CREAM}"/>',
            f'  <path d="M{x+s*0.12:.1f} {y+s*0.86:.1f} Q{x+s/2:.1f} {y+s*0.95:.1f} {x+s*0.88:.1f} {y+s*0.86:.1f}" stroke="{GREY}" stroke-width="{s*0.03:.1f}" fill="none" stroke-linecap="round"/>']
    colour = RED if face == 1 else NAVY
    for px, py in PIPS[face]:
        body.append(f'  <circle cx="{x+px*s:.1f}" cy="{y+py*s:.1f}" r="{pip*(1.35 if face == 1 else 1):.1f}" fill="{colour}"/>')
    return "\n".join(body)


D = "assets/UI/Board/Dice"
for k in range(1, 7):
    write(f"{D}/Face{k}.svg", svg(200, 200, die(k)))
write(f"{D}/Shadow.svg", svg(220, 80, f'  <ellipse cx="110" cy="40" rx="104" ry="34" {SHADOW}/>'))

V = "assets/UI/Board/Doubles"
write(f"{V}/Header.svg", svg(900, 220, f'''  <rect x="14" y="30" width="872" height="180" rx="90" {SHADOW}/>
  <rect x="10" y="14" width="880" height="180" rx="90" fill="{YELLOW}" stroke="{NAVY}" stroke-width="10"/>
  <rect x="60" y="38" width="780" height="34" rx="17" fill="{WHITE}" fill-opacity="0.45"/>'''))
write(f"{V}/SubHeader.svg", svg(760, 120, f'''  <path d="M10 20 H750 L720 60 L750 100 H10 L40 60 Z" fill="{BLUE}" stroke="{NAVY}" stroke-width="8" stroke-linejoin="round"/>'''))
write(f"{V}/ExtraDice.svg", svg(260, 260, f'''  <circle cx="134" cy="138" r="118" {SHADOW}/>
  <circle cx="130" cy="128" r="118" fill="{GREEN}" stroke="{NAVY}" stroke-width="10"/>
  <circle cx="130" cy="128" r="88" fill="{WHITE}" fill-opacity="0.25"/>'''))
for k in range(1, 7):
    write(f"{V}/Double{k}.svg", svg(460, 260, f'''  <ellipse cx="230" cy="236" rx="200" ry="20" {SHADOW}/>
  <g transform="rotate(-8 120 130)">
{die(k, 20, 30, 200)}
  </g>
  <g transform="rotate(8 340 130)">
{die(k, 240, 30, 200)}
  </g>'''))


def marker(colour, stripes):
    lines = "\n".join(f'  <rect x="{70 + i*36}" y="52" width="22" height="96" rx="11" fill="{WHITE}"/>' for i in range(stripes))
    return svg(260, 200, f'''  <path d="M30 24 H230 L210 100 L230 176 H30 L50 100 Z" fill="{colour}" stroke="{NAVY}" stroke-width="9" stroke-linejoin="round"/>
{lines}''')


write(f"{V}/Second.svg", marker(ORANGE, 2))
write(f"{V}/Third.svg", marker(RED, 3))
write(f"{V}/JailCard.svg", svg(700, 760, f'''  <rect x="22" y="34" width="664" height="716" rx="60" {SHADOW}/>
  <rect x="14" y="14" width="664" height="716" rx="60" fill="{CREAM}" stroke="{NAVY}" stroke-width="12"/>
  <rect x="110" y="170" width="472" height="420" rx="30" fill="{GREY}" stroke="{NAVY}" stroke-width="10"/>
''' + "\n".join(f'  <rect x="{150 + i*90}" y="170" width="30" height="420" fill="{NAVY}"/>' for i in range(5)) + f'''
  <rect x="110" y="350" width="472" height="26" fill="{NAVY}"/>'''))
for name, colour in (("RedLight", RED), ("BlueLight", BLUE)):
    write(f"{V}/{name}.svg", svg(200, 220, f'''  <rect x="30" y="170" width="140" height="40" rx="12" fill="{NAVY}"/>
  <path d="M40 176 V100 A60 60 0 0 1 160 100 V176 Z" fill="{colour}" stroke="{NAVY}" stroke-width="9"/>
  <path d="M70 100 A30 30 0 0 1 100 70" stroke="{WHITE}" stroke-width="12" fill="none" stroke-linecap="round"/>'''))

# The dice result banner: the ribbon and its pulse (a lighter outline that
# grows and fades).
write(f"{V}/Ribbon.svg", svg(900, 200, f'''  <path d="M14 40 H150 V176 H14 L54 108 Z" fill="{ORANGE}" stroke="{NAVY}" stroke-width="8" stroke-linejoin="round"/>
  <path d="M886 40 H750 V176 H886 L846 108 Z" fill="{ORANGE}" stroke="{NAVY}" stroke-width="8" stroke-linejoin="round"/>
  <rect x="110" y="18" width="680" height="146" rx="26" fill="{RED}" stroke="{NAVY}" stroke-width="9"/>
  <rect x="140" y="34" width="620" height="26" rx="13" fill="{WHITE}" fill-opacity="0.3"/>'''))
write(f"{V}/RibbonPulse.svg", svg(900, 200, f'''  <rect x="110" y="18" width="680" height="146" rx="26" fill="none" stroke="{YELLOW}" stroke-width="14"/>'''))
