#!/usr/bin/env python3
"""Draws the board screen's art as SVG under assets/UI/Board/ and the 40
building pictures under assets/UI/Buildings/ (composed from a few drawn
parts: bodies, roofs, windows, doors, chimneys, awnings, trees). The kit's
style: rounded shapes, navy outlines, flat palette colours, a soft navy
shadow below, no text. Run from the repository's root; the output is
checked in.
"""
import random

from board_art import NAVY, CREAM, WHITE, RED, YELLOW, BLUE, GREEN, ORANGE, SKY, SHADOW, svg, write  # noqa: F401


def tile(w, h):
    return svg(w, h, f'''  <rect x="10" y="18" width="{w-20}" height="{h-20}" rx="34" {SHADOW}/>
  <rect x="8" y="6" width="{w-16}" height="{h-20}" rx="34" fill="{CREAM}" stroke="{NAVY}" stroke-width="8"/>''')


B = "assets/UI/Board"
write(f"{B}/Tile.svg", tile(440, 620))
write(f"{B}/TileWide.svg", tile(620, 620))

F = f"{B}/Faces"
S = f'stroke="{NAVY}" stroke-width="8" stroke-linejoin="round" stroke-linecap="round"'
write(f"{F}/ColourBar.svg", svg(404, 130, f'  <rect x="4" y="4" width="396" height="122" rx="26" fill="{WHITE}" {S}/>'))
write(f"{F}/House.svg", svg(150, 120, f'''  <ellipse cx="75" cy="112" rx="60" ry="7" {SHADOW}/>
  <path d="M20 56 L75 12 L130 56 V106 H20 Z" fill="{GREEN}" {S}/>
  <rect x="62" y="70" width="26" height="36" rx="5" fill="{CREAM}" {S}/>'''))
# Go: a big arrow pointing left (the way the token moves) over a star.
write(f"{F}/Go.svg", svg(440, 440, f'''  <ellipse cx="220" cy="400" rx="170" ry="16" {SHADOW}/>
  <path d="M60 220 L200 90 V160 H380 V280 H200 V350 Z" fill="{RED}" {S}/>
  <circle cx="300" cy="220" r="26" fill="{YELLOW}" {S}/>'''))
write(f"{F}/CommunityChest.svg", svg(240, 240, f'''  <ellipse cx="120" cy="222" rx="90" ry="10" {SHADOW}/>
  <rect x="30" y="100" width="180" height="110" rx="14" fill="{ORANGE}" {S}/>
  <path d="M30 100 Q30 40 120 40 Q210 40 210 100 Z" fill="#F7A94B" {S}/>
  <rect x="104" y="90" width="32" height="40" rx="6" fill="{YELLOW}" {S}/>
  <path d="M30 150 H210" fill="none" {S}/>'''))
write(f"{F}/IncomeTax.svg", svg(240, 240, f'''  <ellipse cx="120" cy="222" rx="80" ry="10" {SHADOW}/>
  <path d="M70 70 Q60 40 90 36 L150 36 Q180 40 170 70 Z" fill="#C9A66B" {S}/>
  <path d="M70 70 Q20 130 40 180 Q60 212 120 212 Q180 212 200 180 Q220 130 170 70 Z" fill="#E2C58E" {S}/>
  <circle cx="120" cy="140" r="34" fill="{YELLOW}" {S}/>'''))
write(f"{F}/SuperTax.svg", svg(240, 240, f'''  <ellipse cx="120" cy="222" rx="90" ry="10" {SHADOW}/>
  <path d="M40 110 L70 50 L100 90 L120 40 L140 90 L170 50 L200 110 Z" fill="{YELLOW}" {S}/>
  <rect x="40" y="110" width="160" height="90" rx="14" fill="{BLUE}" {S}/>
  <circle cx="120" cy="155" r="20" fill="{RED}" {S}/>'''))
write(f"{F}/Station.svg", svg(240, 240, f'''  <ellipse cx="120" cy="222" rx="96" ry="10" {SHADOW}/>
  <rect x="40" y="40" width="160" height="140" rx="30" fill="{BLUE}" {S}/>
  <rect x="62" y="64" width="116" height="56" rx="12" fill="{SKY}" {S}/>
  <circle cx="80" cy="150" r="12" fill="{YELLOW}" {S}/><circle cx="160" cy="150" r="12" fill="{YELLOW}" {S}/>
  <path d="M70 182 L50 212 M170 182 L190 212" fill="none" {S}/>'''))
write(f"{F}/Chance.svg", svg(240, 240, f'''  <ellipse cx="120" cy="222" rx="70" ry="10" {SHADOW}/>
  <rect x="50" y="20" width="140" height="190" rx="24" fill="{RED}" {S}/>
  <path d="M94 88 Q94 58 120 58 Q148 58 148 84 Q148 104 124 112 V130" fill="none" stroke="{WHITE}" stroke-width="18" stroke-linecap="round"/>
  <circle cx="124" cy="166" r="12" fill="{WHITE}"/>'''))
write(f"{F}/Electrical.svg", svg(240, 240, f'''  <ellipse cx="120" cy="222" rx="60" ry="10" {SHADOW}/>
  <circle cx="120" cy="96" r="66" fill="{YELLOW}" {S}/>
  <rect x="94" y="158" width="52" height="46" rx="10" fill="#C9CCD6" {S}/>
  <path d="M128 50 L98 104 H126 L110 144" fill="none" {S}/>'''))
write(f"{F}/Water.svg", svg(240, 240, f'''  <ellipse cx="120" cy="222" rx="60" ry="10" {SHADOW}/>
  <path d="M120 24 Q190 110 190 146 Q190 206 120 206 Q50 206 50 146 Q50 110 120 24 Z" fill="{BLUE}" {S}/>
  <path d="M88 150 Q92 176 116 182" fill="none" stroke="{WHITE}" stroke-width="12" stroke-linecap="round"/>'''))
write(f"{F}/FreeParking.svg", svg(440, 440, f'''  <ellipse cx="220" cy="392" rx="170" ry="16" {SHADOW}/>
  <path d="M80 300 Q80 230 140 220 L180 150 Q190 130 220 130 H290 Q320 130 330 150 L360 220 Q400 230 400 300 V340 H80 Z" fill="{RED}" {S}/>
  <path d="M190 160 H280 L300 214 H170 Z" fill="{SKY}" {S}/>
  <circle cx="150" cy="340" r="36" fill="{NAVY}"/><circle cx="330" cy="340" r="36" fill="{NAVY}"/>
  <circle cx="150" cy="340" r="14" fill="#C9CCD6"/><circle cx="330" cy="340" r="14" fill="#C9CCD6"/>'''))
write(f"{F}/Jail.svg", svg(440, 440, f'''  <ellipse cx="220" cy="400" rx="170" ry="16" {SHADOW}/>
  <rect x="60" y="60" width="320" height="320" rx="30" fill="#F28C28" {S}/>
  <rect x="100" y="100" width="240" height="240" rx="16" fill="#FFE2B8" {S}/>
  <path d="M150 100 V340 M200 100 V340 M250 100 V340 M300 100 V340" fill="none" stroke="{NAVY}" stroke-width="14" stroke-linecap="round"/>'''))
write(f"{F}/GoToJail.svg", svg(440, 440, f'''  <ellipse cx="220" cy="400" rx="170" ry="16" {SHADOW}/>
  <circle cx="220" cy="210" r="150" fill="{BLUE}" {S}/>
  <path d="M120 210 H290 M240 150 L300 210 L240 270" fill="none" stroke="{WHITE}" stroke-width="26" stroke-linecap="round" stroke-linejoin="round"/>
  <path d="M300 120 V300" fill="none" stroke="{NAVY}" stroke-width="14" stroke-linecap="round"/>'''))
write(f"{F}/PopupGood.svg", svg(150, 150, f'''  <circle cx="75" cy="75" r="62" fill="{GREEN}" {S}/>
  <path d="M48 78 L68 98 L104 56" fill="none" stroke="{WHITE}" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>'''))
write(f"{F}/PopupBad.svg", svg(150, 150, f'''  <circle cx="75" cy="75" r="62" fill="{RED}" {S}/>
  <path d="M52 52 L98 98 M98 52 L52 98" fill="none" stroke="{WHITE}" stroke-width="14" stroke-linecap="round"/>'''))

# Scene decor.
write(f"{B}/Sky.svg", svg(1080, 1920, f'''  <rect width="1080" height="1920" fill="{SKY}"/>
  <circle cx="900" cy="330" r="90" fill="{YELLOW}" stroke="{NAVY}" stroke-width="8"/>'''))
write(f"{B}/Cover.svg", svg(64, 64, f'  <rect width="64" height="64" fill="{WHITE}"/>'))
def cloud(w, h):
    return svg(w, h, f'''  <path d="M{w*0.18} {h*0.85} Q{w*0.02} {h*0.85} {w*0.05} {h*0.6} Q{w*0.08} {h*0.38} {w*0.28} {h*0.42} Q{w*0.32} {h*0.08} {w*0.55} {h*0.12} Q{w*0.75} {h*0.15} {w*0.75} {h*0.4} Q{w*0.97} {h*0.38} {w*0.96} {h*0.62} Q{w*0.95} {h*0.85} {w*0.8} {h*0.85} Z" fill="{WHITE}" stroke="{NAVY}" stroke-width="7" stroke-linejoin="round"/>''')
write(f"{B}/Cloud1.svg", cloud(380, 170))
write(f"{B}/Cloud2.svg", cloud(300, 140))
write(f"{B}/Balloon.svg", svg(170, 240, f'''  <path d="M85 10 Q160 10 160 84 Q160 130 104 164 H66 Q10 130 10 84 Q10 10 85 10 Z" fill="{RED}" {S}/>
  <path d="M85 10 Q120 60 104 164 M85 10 Q50 60 66 164" fill="none" stroke="{NAVY}" stroke-width="6"/>
  <path d="M66 164 L70 196 M104 164 L100 196" fill="none" stroke="{NAVY}" stroke-width="5"/>
  <rect x="62" y="194" width="46" height="36" rx="8" fill="#C9A66B" {S}/>'''))
write(f"{B}/TokenShadow.svg", svg(150, 56, f'  <ellipse cx="75" cy="28" rx="70" ry="24" fill="{NAVY}" fill-opacity="0.28"/>'))
write(f"{B}/Ground.svg", svg(1080, 860, f'''  <rect width="1080" height="860" fill="#8FD18F"/>
  <rect y="0" width="1080" height="40" fill="{GREEN}"/>
  <path d="M0 40 H1080" stroke="{NAVY}" stroke-width="8"/>'''))
write(f"{B}/JailGrid.svg", svg(300, 360, f'''  <rect x="10" y="10" width="280" height="340" rx="24" fill="none" stroke="{NAVY}" stroke-width="14"/>
  <path d="M70 10 V350 M130 10 V350 M190 10 V350 M240 10 V350 M10 120 H290 M10 240 H290" fill="none" stroke="{NAVY}" stroke-width="14" stroke-linecap="round"/>'''))

# The far skyline: seamless (both ends match), in soft blues.
rng = random.Random(7)
parts = []
x = 0
while x < 1440:
    w = rng.choice([90, 110, 130, 150])
    h = rng.choice([160, 210, 250, 300, 340])
    w = min(w, 1440 - x)
    colour = rng.choice(["#9CC8E8", "#8BB9DE", "#AFD3EE"])
    parts.append(f'  <rect x="{x}" y="{460-h}" width="{w}" height="{h+10}" fill="{colour}" stroke="#6E97C2" stroke-width="5"/>')
    for wy in range(460 - h + 30, 440, 60):
        for wx in range(x + 20, x + w - 30, 40):
            parts.append(f'  <rect x="{wx}" y="{wy}" width="18" height="26" rx="4" fill="#D8ECF8"/>')
    x += w
write(f"{B}/Backdrop.svg", svg(1440, 460, "\n".join(parts)))

# Buildings: body, roof, windows, door, and a chimney, awning or tree.
BODY = ["#F7A94B", "#E9785A", "#F5D76E", "#7FC8A9", "#9DB8E8", "#D9A3D9", "#F4B6A6", "#C9E29B"]
ROOF = [RED, BLUE, GREEN, "#8E5A3C", NAVY, ORANGE]
for n in range(1, 41):
    r = random.Random(n * 97)
    w = r.choice([220, 240, 260, 280])
    h = r.choice([180, 220, 260, 300])
    W, H = 300, 420
    left = (W - w) // 2
    top = H - 20 - h
    body = r.choice(BODY)
    roof = r.choice(ROOF)
    out = [f'  <ellipse cx="{W/2}" cy="{H-12}" rx="{w/2+20}" ry="10" {SHADOW}/>']
    kind = r.choice(["gable", "flat", "dome"])
    if r.random() < 0.4:
        out.append(f'  <rect x="{left+w-70}" y="{top-70}" width="34" height="70" fill="#B5654A" {S}/>')
    out.append(f'  <rect x="{left}" y="{top}" width="{w}" height="{h}" rx="12" fill="{body}" {S}/>')
    if kind == "gable":
        out.append(f'  <path d="M{left-14} {top+6} L{W/2} {top-60} L{left+w+14} {top+6} Z" fill="{roof}" {S}/>')
    elif kind == "flat":
        out.append(f'  <rect x="{left-12}" y="{top-22}" width="{w+24}" height="30" rx="10" fill="{roof}" {S}/>')
    else:
        out.append(f'  <path d="M{left+20} {top+4} Q{W/2} {top-80} {left+w-20} {top+4} Z" fill="{roof}" {S}/>')
    rows = max(1, (h - 90) // 70)
    for row in range(rows):
        for col in range(3):
            wx = left + 26 + col * (w - 52 - 40) / 2
            wy = top + 24 + row * 70
            out.append(f'  <rect x="{wx:.0f}" y="{wy}" width="40" height="44" rx="8" fill="{SKY}" stroke="{NAVY}" stroke-width="6"/>')
    out.append(f'  <rect x="{W/2-26}" y="{H-20-70}" width="52" height="70" rx="10" fill="#8E5A3C" {S}/>')
    if r.random() < 0.5:
        out.append(f'  <path d="M{left-6} {H-20-86} H{left+w+6} L{left+w-10} {H-20-60} H{left+10} Z" fill="{r.choice([RED, YELLOW, BLUE])}" {S}/>')
    if r.random() < 0.4:
        out.append(f'  <circle cx="{max(left - 10, 44)}" cy="{H-80}" r="40" fill="{GREEN}" {S}/>')
    write(f"assets/UI/Buildings/FgBuilding_{n}.svg", svg(W, H, "\n".join(out)))
