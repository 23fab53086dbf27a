#!/usr/bin/env python3
"""Draws the application's pictures as SVG files.

Every picture of the resource bundle comes from this file, so the set keeps one
look: a calm clinical palette (teal blues, slate greys, a muted coral for
recording and quitting, a soft amber for expert settings), rounded shapes,
1-pixel borders on half-pixel lines so the 1x renderings stay crisp.

Usage: draw_pictures.py OUTPUT_DIR
Writes OUTPUT_DIR/<name>.svg for every picture (file names without ".png"; the
program asks for them by the same names, save the few scripts/render-pictures
maps); scripts/render-pictures turns them into PNGs.
"""

import os
import sys

# ---------------------------------------------------------------- palette
TEAL_LIGHT = "#62B2C5"
TEAL = "#3A8CA6"
TEAL_DEEP = "#276D86"
SLATE = "#5E7482"
SLATE_DEEP = "#465A67"
CORAL_LIGHT = "#DE847E"
CORAL = "#C9605B"
CORAL_DEEP = "#A94A46"
AMBER_LIGHT = "#EDBE6A"
AMBER = "#D49A3A"
AMBER_DEEP = "#B57F27"
INK_GREY = "#919191"      # the grey of the plot scale labels
PANEL_TOP = "#F6F9FA"
PANEL_BOTTOM = "#E9EFF2"
PANEL_EDGE = "#CAD6DD"
SCREEN_TOP = "#22364A"
SCREEN_BOTTOM = "#152331"
FONT = "DejaVu Sans, Verdana, sans-serif"

# Button looks per state: face gradient, border, glyph colour.
BUTTON_STATES = {
    "enable": dict(top="#FFFFFF", bottom="#E2EDF1", border="#9DB7C4", glyph=TEAL_DEEP),
    "over": dict(top="#F3FBFD", bottom="#CBE6EE", border=TEAL_LIGHT, glyph=TEAL_DEEP),
    "active": dict(top=TEAL_LIGHT, bottom=TEAL_DEEP, border="#23627A", glyph="#FFFFFF"),
    "disable": dict(top="#F4F6F7", bottom="#E8ECEE", border="#D3DADF", glyph="#B9C3CA"),
}
# Recording keeps its conventional red, softened to coral.
RECORD_STATES = dict(BUTTON_STATES)
RECORD_STATES.update({
    "enable": dict(BUTTON_STATES["enable"], glyph=CORAL),
    "over": dict(top="#FFF8F7", bottom="#F6DCDA", border=CORAL_LIGHT, glyph=CORAL_DEEP),
    "active": dict(top=CORAL_LIGHT, bottom=CORAL_DEEP, border="#94403C", glyph="#FFFFFF"),
})


def svg(width, height, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n'
            f'<defs>{defs}</defs>\n{body}\n</svg>\n')


def vgrad(ident, top, bottom, x1=0, y1=0, x2=0, y2=1):
    return (f'<linearGradient id="{ident}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
            f'</linearGradient>')


# ---------------------------------------------------------------- glyphs
# Each glyph function draws centred on (cx, cy) in the given colour.

def glyph_play(cx, cy, c, waves=False):
    shift = -4 if waves else 0
    x = cx + shift
    out = (f'<path d="M{x - 4},{cy - 6} L{x + 6},{cy} L{x - 4},{cy + 6} Z" fill="{c}" '
           f'stroke="{c}" stroke-width="1.2" stroke-linejoin="round"/>')
    if waves:
        # the voice coming back: two arcs beside the triangle
        for r, op in ((4.5, 1.0), (8.0, 0.6)):
            out += (f'<path d="M{x + 6 + r * 0.55},{cy - r * 0.85} '
                    f'A{r},{r} 0 0 1 {x + 6 + r * 0.55},{cy + r * 0.85}" fill="none" '
                    f'stroke="{c}" stroke-opacity="{op}" stroke-width="1.6" stroke-linecap="round"/>')
    return out


def glyph_stop(cx, cy, c):
    return f'<rect x="{cx - 5}" y="{cy - 5}" width="10" height="10" rx="1.8" fill="{c}"/>'


def glyph_record(cx, cy, c):
    return f'<circle cx="{cx}" cy="{cy}" r="5.5" fill="{c}"/>'


def glyph_folder(cx, cy, c):
    x, y = cx - 8, cy - 6
    return (f'<path d="M{x + 0.5},{y + 1.5} h5 l1.5,1.5 h8 a1,1 0 0 1 1,1 v8.5 a1,1 0 0 1 -1,1 '
            f'h-13.5 a1,1 0 0 1 -1,-1 Z" fill="none" stroke="{c}" stroke-width="1.3" '
            f'stroke-linejoin="round"/>'
            f'<path d="M{x + 0.5},{y + 5.5} h15.5" stroke="{c}" stroke-width="1.3"/>')


def glyph_new_file(cx, cy, c):
    x, y = cx - 6, cy - 7.5
    return (f'<path d="M{x + 0.5},{y + 0.5} h7 l4,4 v10 h-11 Z" fill="none" stroke="{c}" '
            f'stroke-width="1.3" stroke-linejoin="round"/>'
            f'<path d="M{x + 7.5},{y + 0.5} v4 h4" fill="none" stroke="{c}" stroke-width="1.1" '
            f'stroke-linejoin="round"/>'
            f'<path d="M{x + 6},{y + 7} v6 M{x + 3},{y + 10} h6" stroke="{c}" stroke-width="1.5" '
            f'stroke-linecap="round"/>')


def glyph_triangle_right(cx, cy, c, s=1.0):
    return (f'<path d="M{cx - 1.6 * s},{cy - 2.8 * s} L{cx + 2.4 * s},{cy} L{cx - 1.6 * s},{cy + 2.8 * s} Z" '
            f'fill="{c}"/>')


def glyph_triangle_down(cx, cy, c, s=1.0):
    return (f'<path d="M{cx - 2.8 * s},{cy - 1.6 * s} L{cx + 2.8 * s},{cy - 1.6 * s} L{cx},{cy + 2.4 * s} Z" '
            f'fill="{c}"/>')


# ---------------------------------------------------------------- buttons

def button(width, height, state, glyph, states=BUTTON_STATES):
    st = states[state]
    defs = vgrad("face", st["top"], st["bottom"])
    r = 6
    body = (f'<rect x="0.5" y="0.5" width="{width - 1}" height="{height - 1}" rx="{r}" '
            f'fill="url(#face)" stroke="{st["border"]}"/>')
    if state != "disable":
        # a soft inner highlight along the top edge
        body += (f'<path d="M{r + 0.5},1.5 H{width - r - 0.5}" stroke="#FFFFFF" '
                 f'stroke-opacity="{0.35 if state == "active" else 0.9}"/>')
    body += glyph(width / 2, height / 2, st["glyph"])
    return svg(width, height, body, defs)


def wide_buttons():
    pictures = {}
    kinds = {
        "play": (lambda cx, cy, c: glyph_play(cx, cy, c, waves=True), BUTTON_STATES,
                 ("enable", "disable", "over", "active")),
        "stop": (glyph_stop, BUTTON_STATES, ("enable", "over", "disable")),
        "filerec": (glyph_record, RECORD_STATES, ("enable", "disable", "over", "active")),
        "fileplay": (glyph_play, BUTTON_STATES, ("enable", "disable", "over", "active")),
        "filestop": (glyph_stop, BUTTON_STATES, ("enable", "over", "disable")),
    }
    for kind, (glyph, states, variants) in kinds.items():
        for v in variants:
            pictures[f"{kind}-{v}"] = button(81, 24, v, glyph, states)
    narrow = {"fileopen": glyph_folder, "filenew": glyph_new_file}
    for kind, glyph in narrow.items():
        for v in ("enable", "disable", "over"):
            pictures[f"{kind}-{v}"] = button(38, 24, v, glyph)
    return pictures


# ---------------------------------------------------------------- section headers

def header_toggle(size, top, bottom, edge, pointer):
    defs = vgrad("face", top, bottom)
    body = (f'<rect x="0.5" y="0.5" width="{size - 1}" height="{size - 1}" rx="{size * 0.22}" '
            f'fill="url(#face)" stroke="{edge}"/>')
    s = size / 11.0
    body += pointer(size / 2, size / 2, "#FFFFFF", s)
    return svg(size, size, body, defs)


def headers():
    return {
        # shown while the section is collapsed: click to open it
        "expand": header_toggle(11, TEAL_LIGHT, TEAL, TEAL_DEEP, glyph_triangle_right),
        "collapse": header_toggle(11, TEAL_LIGHT, TEAL, TEAL_DEEP, glyph_triangle_down),
        # the options dialog's advanced-settings header is 22 x 22
        "options/warningexpand": header_toggle(22, AMBER_LIGHT, AMBER, AMBER_DEEP,
                                               glyph_triangle_right),
        "options/warningcollapse": header_toggle(22, AMBER_LIGHT, AMBER, AMBER_DEEP,
                                                 glyph_triangle_down),
    }


# ---------------------------------------------------------------- plot panels

PLOT_X0, PLOT_Y0, PLOT_X1, PLOT_Y1 = 38, 8, 483, 99   # where the live plot sits


def plot_panel(y_labels, y_unit, x_unit):
    w, h = 489, 130
    defs = vgrad("panel", PANEL_TOP, PANEL_BOTTOM)
    body = f'<rect width="{w}" height="{h}" fill="url(#panel)"/>'
    body += (f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="5" fill="none" '
             f'stroke="{PANEL_EDGE}"/>')
    # a recessed well around the plot
    body += (f'<rect x="{PLOT_X0 - 1.5}" y="{PLOT_Y0 - 1.5}" width="{PLOT_X1 - PLOT_X0 + 4}" '
             f'height="{PLOT_Y1 - PLOT_Y0 + 4}" rx="2" fill="{SCREEN_BOTTOM}" stroke="#9FB0BB"/>')
    body += (f'<path d="M{PLOT_X0 - 1},{PLOT_Y1 + 2.5} H{PLOT_X1 + 2}" stroke="#FFFFFF" '
             f'stroke-opacity="0.8"/>')
    # value labels beside the grid lines (the grid divides the height evenly)
    n = len(y_labels) - 1
    for k, text in enumerate(y_labels):
        y = PLOT_Y0 + (PLOT_Y1 - PLOT_Y0) * k / n
        body += (f'<text x="{PLOT_X0 - 5}" y="{y + 2.5:.2f}" text-anchor="end" font-family="{FONT}" '
                 f'font-size="7.5" fill="{INK_GREY}">{text}</text>')
    if y_unit:
        body += (f'<text x="{PLOT_X0 - 5}" y="{PLOT_Y1 + 14}" text-anchor="end" font-family="{FONT}" '
                 f'font-size="7.5" font-style="italic" fill="{SLATE}">{y_unit}</text>')
    body += (f'<text x="{PLOT_X1}" y="{h - 5}" text-anchor="end" font-family="{FONT}" '
             f'font-size="8" font-style="italic" fill="{SLATE}">{x_unit}</text>')
    return svg(w, h, body, defs)


def plot_screen():
    w, h = PLOT_X1 - PLOT_X0 + 1, PLOT_Y1 - PLOT_Y0 + 1
    defs = vgrad("screen", SCREEN_TOP, SCREEN_BOTTOM)
    return svg(w, h, f'<rect width="{w}" height="{h}" fill="url(#screen)"/>', defs)


def plots():
    return {
        "timeplot": plot_panel(["1", "0.5", "0", "-0.5", "-1"], "", "ms"),
        "spectrumplot": plot_panel(["120", "100", "80", "60", "40", "20"], "dB", "kHz"),
        "innerplot": plot_screen(),
    }


# ---------------------------------------------------------------- the application's mark

def mark(x, y, size, ident="mark"):
    """A rounded tile with a voice wave and its fainter, later echo."""
    s = size / 16.0
    defs = vgrad(ident, TEAL_LIGHT, TEAL_DEEP)
    def wave(dx, opacity, width):
        return (f'<path d="M{x + (2.5 + dx) * s},{y + 8 * s} '
                f'C{x + (4.5 + dx) * s},{y + 2.5 * s} {x + (6 + dx) * s},{y + 2.5 * s} {x + (7.5 + dx) * s},{y + 8 * s} '
                f'S{x + (10.5 + dx) * s},{y + 13.5 * s} {x + (12.5 + dx) * s},{y + 8 * s}" '
                f'fill="none" stroke="#FFFFFF" stroke-opacity="{opacity}" stroke-width="{width * s}" '
                f'stroke-linecap="round"/>')
    body = (f'<rect x="{x + 0.5 * s}" y="{y + 0.5 * s}" width="{15 * s}" height="{15 * s}" '
            f'rx="{3.5 * s}" fill="url(#{ident})" stroke="#23627A" stroke-width="{max(1.0, s * 0.8)}"/>')
    body += wave(1.5, 0.45, 1.3) + wave(0, 1.0, 1.7)
    return body, defs


def app_icon():
    body, defs = mark(0, 0, 16)
    return svg(16, 16, body, defs)


def sound_logo():
    """The options dialog's corner picture (64 x 48): the mark with sound
    spreading from it."""
    w, h = 64, 48
    body, defs = mark(2, 4, 40)
    for r, opacity in ((9, 0.9), (15, 0.55)):
        body += (f'<path d="M{44 + r * 0.35},{24 - r * 0.8} A{r},{r} 0 0 1 {44 + r * 0.35},{24 + r * 0.8}" '
                 f'fill="none" stroke="{TEAL}" stroke-opacity="{opacity}" stroke-width="3" '
                 f'stroke-linecap="round"/>')
    return svg(w, h, body, defs)


def copyright_panel():
    w, h = 210, 28
    defs = vgrad("panel", PANEL_TOP, PANEL_BOTTOM)
    mbody, mdefs = mark(6, 5, 18)
    body = f'<rect width="{w}" height="{h}" fill="url(#panel)"/>' + mbody
    body += (f'<text x="31" y="13" font-family="{FONT}" font-size="9.5" font-weight="bold" '
             f'fill="{TEAL_DEEP}">Tonvera Pro</text>')
    body += (f'<text x="31" y="23.5" font-family="{FONT}" font-size="8" '
             f'fill="{SLATE}">\u00A9 Quillon Research</text>')
    return svg(w, h, body, defs + mdefs)


# ---------------------------------------------------------------- small round icons (16 x 16)

def round_icon(top, bottom, edge, glyph):
    defs = vgrad("disc", top, bottom)
    body = f'<circle cx="8" cy="8" r="7.3" fill="url(#disc)" stroke="{edge}" stroke-width="0.9"/>'
    body += glyph
    return svg(16, 16, body, defs)


def teal_icon(glyph):
    return round_icon(TEAL_LIGHT, TEAL_DEEP, "#23627A", glyph)


def slate_icon(glyph):
    return round_icon("#7D929F", SLATE_DEEP, "#3A4B56", glyph)


def coral_icon(glyph):
    return round_icon(CORAL_LIGHT, CORAL_DEEP, "#94403C", glyph)


W = "#FFFFFF"

ICON_PLAY = f'<path d="M6.3,4.6 L11.6,8 L6.3,11.4 Z" fill="{W}" stroke="{W}" stroke-width="0.8" stroke-linejoin="round"/>'
ICON_STOP = f'<rect x="5.2" y="5.2" width="5.6" height="5.6" rx="1" fill="{W}"/>'
ICON_CLOSE = (f'<path d="M5.4,5.4 L10.6,10.6 M10.6,5.4 L5.4,10.6" stroke="{W}" stroke-width="1.8" '
              f'stroke-linecap="round"/>')
ICON_RESTORE = (f'<rect x="4" y="4.8" width="8" height="6.6" rx="1" fill="none" stroke="{W}" stroke-width="1.2"/>'
                f'<rect x="4" y="4.8" width="8" height="2" fill="{W}"/>')
ICON_HELP = (f'<path d="M6,6.3 C6,3.9 10.2,3.9 10.2,6.2 C10.2,7.8 8.1,7.9 8.1,9.6" fill="none" stroke="{W}" '
             f'stroke-width="1.6" stroke-linecap="round"/><circle cx="8.1" cy="11.8" r="1" fill="{W}"/>')
ICON_OPTIONS = ''.join(
    f'<path d="M4,{y} H12" stroke="{W}" stroke-width="1.1" stroke-linecap="round" stroke-opacity="0.85"/>'
    f'<circle cx="{x}" cy="{y}" r="1.5" fill="{W}"/>'
    for x, y in ((6, 5.2), (10, 8), (7.2, 10.8)))
# The bypass glyphs: a small block (the pitch shifter) on a signal line.
# Enabling bypass: the line arcs over the block. Disabling it: the line runs
# through the block again.
ICON_BYPASS_ON = (f'<rect x="6.2" y="8.4" width="3.6" height="3.6" rx="0.6" fill="{W}" fill-opacity="0.85"/>'
                  f'<path d="M3.3,10 H4.6 C4.6,5.2 11.4,5.2 11.4,9.2" fill="none" stroke="{W}" '
                  f'stroke-width="1.3" stroke-linecap="round"/>'
                  f'<path d="M9.9,8.3 L11.4,10.3 L12.9,8.3" fill="none" stroke="{W}" stroke-width="1.2" '
                  f'stroke-linecap="round" stroke-linejoin="round"/>')
ICON_BYPASS_OFF = (f'<path d="M3.2,8 H11.6" stroke="{W}" stroke-width="1.3" stroke-linecap="round"/>'
                   f'<path d="M10.6,6.2 L12.6,8 L10.6,9.8" fill="none" stroke="{W}" stroke-width="1.2" '
                   f'stroke-linecap="round" stroke-linejoin="round"/>'
                   f'<rect x="5.6" y="6" width="4" height="4" rx="0.7" fill="{W}"/>')


def icons():
    return {
        "help/help_16x16": teal_icon(ICON_HELP),
        "options_16x16": slate_icon(ICON_OPTIONS),
        "systemtray/close-tray": coral_icon(ICON_CLOSE),
        "systemtray/restore-tray": teal_icon(ICON_RESTORE),
        "systemtray/play-tray": teal_icon(ICON_PLAY),
        "systemtray/stop-tray": slate_icon(ICON_STOP),
        "systemtray/bypassenable-tray": teal_icon(ICON_BYPASS_ON),
        "systemtray/bypassdisable-tray": slate_icon(ICON_BYPASS_OFF),
        "appicons/zovozivazi_16x16": app_icon(),
        "options/logo-som": sound_logo(),
        "quilloncopyright": copyright_panel(),
    }


def all_pictures():
    pictures = {}
    for group in (wide_buttons(), headers(), plots(), icons()):
        pictures.update(group)
    return pictures


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    for name, text in sorted(all_pictures().items()):
        path = os.path.join(out, name + ".svg")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


if __name__ == "__main__":
    main()
