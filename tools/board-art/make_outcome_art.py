#!/usr/bin/env python3
"""Draws the art of the board's outcome views and popups as SVG under
assets/UI/Board/Outcomes/ (the tile badges and the chance backdrop, the
level bar and its fill, the houses and dice groups, the glow, the daily and
championship banners, the unlock card's backdrop and frames, the jail card,
the chance card's front and back, the hint marks) and assets/UI/Board/Popups/
(the level-up cover, pattern and hotel, the jail popup's overlay). The kit's
style as the board's art: rounded shapes, navy outlines, flat palette
colours, a soft navy shadow, no text. Run from the repository's root; the
output is checked in.
"""
import json
import os

from board_art import NAVY, CREAM, WHITE, RED, YELLOW, BLUE, GREEN, ORANGE, GREY, SHADOW, svg, write

O = "assets/UI/Board/Outcomes"
P = "assets/UI/Board/Popups"


def sidecar(path, border):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".sprite.json", "w") as f:
        json.dump({"pivot": [0.5, 0.5], "border": border}, f)
        f.write("\n")


def pill(w, h, colour):
    r = (h - 24) / 2
    return f'''  <rect x="12" y="18" width="{w-24}" height="{h-24}" rx="{r}" {SHADOW}/>
  <rect x="8" y="8" width="{w-24}" height="{h-24}" rx="{r}" fill="{colour}" stroke="{NAVY}" stroke-width="8"/>
  <rect x="{r*0.8+8:.0f}" y="18" width="{w-24-r*1.6:.0f}" height="{(h-24)*0.18:.0f}" rx="{(h-24)*0.09:.0f}" fill="{WHITE}" fill-opacity="0.35"/>'''


def house(x, y, s, roof=RED, wall=GREEN):
    return f'''  <path d="M{x} {y+s*0.45} L{x+s*0.5} {y} L{x+s} {y+s*0.45}" fill="{roof}" stroke="{NAVY}" stroke-width="{s*0.07:.1f}" stroke-linejoin="round" stroke-linecap="round"/>
  <rect x="{x+s*0.12:.1f}" y="{y+s*0.42:.1f}" width="{s*0.76:.1f}" height="{s*0.52:.1f}" rx="{s*0.05:.1f}" fill="{wall}" stroke="{NAVY}" stroke-width="{s*0.07:.1f}" stroke-linejoin="round"/>
  <rect x="{x+s*0.4:.1f}" y="{y+s*0.6:.1f}" width="{s*0.2:.1f}" height="{s*0.34:.1f}" rx="{s*0.03:.1f}" fill="{WHITE}" stroke="{NAVY}" stroke-width="{s*0.05:.1f}"/>'''


def die(x, y, s, pips):
    body = [f'  <rect x="{x}" y="{y}" width="{s}" height="{s}" rx="{s*0.2:.1f}" fill="{WHITE}" stroke="{NAVY}" stroke-width="{s*0.06:.1f}"/>']
    for px, py in pips:
        body.append(f'  <circle cx="{x+px*s:.1f}" cy="{y+py*s:.1f}" r="{s*0.09:.1f}" fill="{NAVY}"/>')
    return "\n".join(body)


def ribbon(w, h, colour):
    return f'''  <path d="M20 {h*0.3+10} H80 V{h*0.85+10} L50 {h*0.7+10} L20 {h*0.85+10} Z" {SHADOW}/>
  <path d="M10 {h*0.3} H90 V{h*0.85} L50 {h*0.68} L10 {h*0.85} Z" fill="{colour}" stroke="{NAVY}" stroke-width="8" stroke-linejoin="round"/>
  <path d="M{w-10} {h*0.3} H{w-90} V{h*0.85} L{w-50} {h*0.68} L{w-10} {h*0.85} Z" fill="{colour}" stroke="{NAVY}" stroke-width="8" stroke-linejoin="round"/>
  <rect x="58" y="22" width="{w-108}" height="{h*0.62:.0f}" rx="26" {SHADOW}/>
  <rect x="50" y="12" width="{w-100}" height="{h*0.62:.0f}" rx="26" fill="{colour}" stroke="{NAVY}" stroke-width="8"/>
  <rect x="80" y="24" width="{w-160}" height="16" rx="8" fill="{WHITE}" fill-opacity="0.35"/>'''


def card(w, h, colour, inner=""):
    return f'''  <rect x="16" y="22" width="{w-24}" height="{h-24}" rx="36" {SHADOW}/>
  <rect x="8" y="8" width="{w-24}" height="{h-24}" rx="36" fill="{colour}" stroke="{NAVY}" stroke-width="10"/>
{inner}'''


def star(cx, cy, r, colour):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.5
        pts.append(f"{cx + rr*math.cos(a):.1f},{cy + rr*math.sin(a):.1f}")
    return f'  <polygon points="{" ".join(pts)}" fill="{colour}" stroke="{NAVY}" stroke-width="8" stroke-linejoin="round"/>'


# ---- tile badges ----
for name, colour in [("BadgeGain", GREEN), ("BadgeLoss", RED), ("BadgeDice", BLUE), ("BadgeDaily", YELLOW),
                     ("BadgeChampionship", WHITE)]:
    write(f"{O}/{name}.svg", svg(240, 130, pill(240, 130, colour)))
import math
burst = []
for i in range(16):
    a0 = i * math.pi / 8
    a1 = a0 + math.pi / 16
    burst.append(f"M160 160 L{160+150*math.cos(a0):.1f} {160+150*math.sin(a0):.1f} L{160+150*math.cos(a1):.1f} {160+150*math.sin(a1):.1f} Z")
write(f"{O}/ChanceBackdrop.svg", svg(320, 320, f'''  <circle cx="160" cy="160" r="150" fill="{YELLOW}" fill-opacity="0.55"/>
  <path d="{" ".join(burst)}" fill="{ORANGE}" fill-opacity="0.55"/>
  <circle cx="160" cy="160" r="96" fill="{YELLOW}" stroke="{NAVY}" stroke-width="8"/>'''))

# ---- the level bar ----
write(f"{O}/ExpBar.svg", svg(160, 64, f'''  <rect x="4" y="8" width="152" height="54" rx="27" {SHADOW}/>
  <rect x="4" y="4" width="152" height="52" rx="26" fill="{CREAM}" stroke="{NAVY}" stroke-width="8"/>'''))
sidecar(f"{O}/ExpBar", [32, 30, 32, 30])
write(f"{O}/ExpBarFill.svg", svg(120, 40, f'''  <rect x="0" y="0" width="120" height="40" rx="20" fill="{GREEN}"/>
  <rect x="16" y="6" width="88" height="9" rx="4.5" fill="{WHITE}" fill-opacity="0.4"/>'''))
sidecar(f"{O}/ExpBarFill", [20, 18, 20, 18])
write(f"{O}/LevelBadge.svg", svg(180, 180, star(90, 96, 82, YELLOW)))

# ---- groups ----
write(f"{O}/HousesGroup.svg", svg(300, 220, f'''  <ellipse cx="150" cy="204" rx="130" ry="14" {SHADOW}/>
{house(12, 70, 120, RED, GREEN)}
{house(168, 70, 120, BLUE, YELLOW)}
{house(82, 20, 136, ORANGE, GREEN)}'''))
write(f"{O}/DiceGroup.svg", svg(300, 220, f'''  <ellipse cx="150" cy="204" rx="130" ry="14" {SHADOW}/>
  <g transform="rotate(-10 90 120)">
{die(24, 50, 130, [(0.27, 0.27), (0.5, 0.5), (0.73, 0.73)])}
  </g>
  <g transform="rotate(10 210 120)">
{die(146, 50, 130, [(0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)])}
  </g>'''))
write(f"{O}/Glow.svg", svg(400, 400, f'''  <circle cx="200" cy="200" r="196" fill="{YELLOW}" fill-opacity="0.18"/>
  <circle cx="200" cy="200" r="150" fill="{YELLOW}" fill-opacity="0.25"/>
  <circle cx="200" cy="200" r="104" fill="{WHITE}" fill-opacity="0.35"/>'''))

# ---- banners ----
write(f"{O}/DailyBanner.svg", svg(760, 220, ribbon(760, 220, BLUE)))
write(f"{O}/ChampionshipBanner.svg", svg(760, 220, ribbon(760, 220, WHITE)))
write(f"{O}/HintOn.svg", svg(96, 96, f'''  <circle cx="48" cy="48" r="40" fill="{GREEN}" stroke="{NAVY}" stroke-width="7"/>
  <path d="M30 50 L43 63 L67 36" fill="none" stroke="{WHITE}" stroke-width="10" stroke-linecap="round" stroke-linejoin="round"/>'''))
write(f"{O}/HintOff.svg", svg(96, 96, f'''  <circle cx="48" cy="48" r="40" fill="{GREY}" stroke="{NAVY}" stroke-width="7"/>
  <path d="M33 33 L63 63 M63 33 L33 63" fill="none" stroke="{WHITE}" stroke-width="10" stroke-linecap="round"/>'''))

# ---- unlock cards ----
write(f"{O}/UnlockBackdrop.svg", svg(820, 960, card(820, 960, CREAM, f'''  <rect x="40" y="40" width="724" height="200" rx="28" fill="{YELLOW}"/>
  <circle cx="130" cy="840" r="26" fill="{ORANGE}" fill-opacity="0.4"/>
  <circle cx="680" cy="820" r="34" fill="{BLUE}" fill-opacity="0.3"/>''')))
sidecar(f"{O}/UnlockBackdrop", [60, 60, 60, 60])
write(f"{O}/ItemFrame.svg", svg(400, 400, f'''  <circle cx="206" cy="210" r="180" {SHADOW}/>
  <circle cx="200" cy="200" r="180" fill="{WHITE}" stroke="{NAVY}" stroke-width="12"/>
  <circle cx="200" cy="200" r="150" fill="{BLUE}" fill-opacity="0.18"/>'''))

# ---- jail and chance cards ----
bars = "\n".join(f'  <rect x="{78 + i*52}" y="70" width="22" height="220" rx="11" fill="{GREY}" stroke="{NAVY}" stroke-width="6"/>' for i in range(5))
write(f"{O}/JailCard.svg", svg(400, 360, card(400, 360, ORANGE, f'''  <rect x="50" y="50" width="284" height="254" rx="24" fill="{NAVY}" fill-opacity="0.85"/>
{bars}
  <rect x="58" y="150" width="268" height="22" rx="11" fill="{GREY}" stroke="{NAVY}" stroke-width="6"/>''')))
write(f"{O}/ChanceFront.svg", svg(420, 560, card(420, 560, RED, f'''  <rect x="40" y="40" width="324" height="464" rx="26" fill="none" stroke="{WHITE}" stroke-width="8" stroke-opacity="0.6"/>
  <path d="M150 220 Q150 150 204 150 Q262 150 262 208 Q262 250 214 268 V310" fill="none" stroke="{WHITE}" stroke-width="34" stroke-linecap="round"/>
  <circle cx="214" cy="386" r="22" fill="{WHITE}"/>''')))
dots = "\n".join(f'  <circle cx="{80 + (i % 5) * 62}" cy="{90 + (i // 5) * 62}" r="14" fill="{WHITE}" fill-opacity="0.35"/>' for i in range(35))
write(f"{O}/ChanceBack.svg", svg(420, 560, card(420, 560, BLUE, dots)))

# ---- popups ----
write(f"{P}/LevelUpCover.svg", svg(200, 200, f'''  <rect x="0" y="0" width="200" height="200" fill="{YELLOW}"/>
  <path d="M0 40 L40 0 H80 L0 80 Z M0 120 L120 0 H160 L0 160 Z M40 200 L200 40 V80 L80 200 Z M120 200 L200 120 V160 L160 200 Z" fill="{ORANGE}" fill-opacity="0.5"/>'''))
write(f"{P}/LevelUpPattern.svg", svg(200, 200, f'''  <rect x="0" y="0" width="200" height="200" fill="{BLUE}"/>
  <circle cx="50" cy="50" r="18" fill="{WHITE}" fill-opacity="0.18"/>
  <circle cx="150" cy="150" r="18" fill="{WHITE}" fill-opacity="0.18"/>
  <rect x="130" y="32" width="40" height="40" rx="10" fill="{WHITE}" fill-opacity="0.12" transform="rotate(20 150 52)"/>
  <rect x="30" y="130" width="40" height="40" rx="10" fill="{WHITE}" fill-opacity="0.12" transform="rotate(-20 50 150)"/>'''))
win = "\n".join(f'  <rect x="{120 + (i % 3) * 70}" y="{120 + (i // 3) * 80}" width="40" height="50" rx="8" fill="{YELLOW}" stroke="{NAVY}" stroke-width="6"/>' for i in range(9))
write(f"{P}/Hotel.svg", svg(440, 520, f'''  <ellipse cx="220" cy="500" rx="200" ry="16" {SHADOW}/>
  <path d="M70 90 L220 20 L370 90 Z" fill="{RED}" stroke="{NAVY}" stroke-width="10" stroke-linejoin="round"/>
  <rect x="90" y="86" width="260" height="400" rx="14" fill="{RED}" stroke="{NAVY}" stroke-width="10"/>
{win}
  <rect x="186" y="380" width="68" height="106" rx="10" fill="{CREAM}" stroke="{NAVY}" stroke-width="8"/>
{star(220, 62, 24, YELLOW)}'''))
write(f"{P}/Overlay.svg", svg(120, 120, f'''  <rect x="0" y="0" width="120" height="120" rx="40" fill="{NAVY}" fill-opacity="0.55"/>'''))
sidecar(f"{P}/Overlay", [44, 44, 44, 44])

# ---- the profile's pickers ----
K = "assets/UI/Board/Pickers"
write(f"{K}/Cell.svg", svg(140, 140, f'''  <rect x="10" y="14" width="124" height="124" rx="30" {SHADOW}/>
  <rect x="6" y="6" width="124" height="124" rx="30" fill="{WHITE}" stroke="{NAVY}" stroke-width="7"/>'''))
write(f"{K}/CellLocked.svg", svg(140, 140, f'''  <rect x="10" y="14" width="124" height="124" rx="30" {SHADOW}/>
  <rect x="6" y="6" width="124" height="124" rx="30" fill="#DDE1EA" stroke="{GREY}" stroke-width="7"/>'''))
write(f"{K}/Highlight.svg", svg(160, 160, f'''  <rect x="6" y="6" width="148" height="148" rx="38" fill="none" stroke="{YELLOW}" stroke-width="12"/>
  <rect x="6" y="6" width="148" height="148" rx="38" fill="none" stroke="{NAVY}" stroke-width="3"/>'''))
write(f"{K}/HighlightShine.svg", svg(140, 140, f'''  <path d="M40 0 H80 L0 80 V40 Z" fill="{WHITE}" fill-opacity="0.55"/>'''))
write(f"{K}/NewBadge.svg", svg(64, 64, f'''  <circle cx="32" cy="32" r="27" fill="{RED}" stroke="{NAVY}" stroke-width="5"/>
{star(32, 33, 15, WHITE).replace('stroke-width="8"', 'stroke-width="3"')}'''))
write(f"{K}/Filler.svg", svg(140, 140, f'''  <rect x="8" y="8" width="124" height="124" rx="30" fill="{CREAM}" stroke="{GREY}" stroke-width="5" stroke-dasharray="14 10"/>'''))
