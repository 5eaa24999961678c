"""The board art's palette and SVG helpers, shared by make_board_art.py and
make_dice_art.py."""
import os

NAVY = "#1E2A4A"
CREAM = "#FFF6E9"
WHITE = "#FFFFFF"
RED = "#E0483E"
YELLOW = "#FFC93C"
BLUE = "#3D7BD9"
GREEN = "#3BAA5C"
ORANGE = "#F28C28"
SKY = "#BFE6F7"
GREY = "#9AA3B8"
SHADOW = 'fill="#1E2A4A" fill-opacity="0.16"'


def svg(w, h, body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n{body}\n</svg>\n'


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)
