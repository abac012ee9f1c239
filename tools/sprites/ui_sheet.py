#!/usr/bin/env python3
"""Draws every ui_*.svg on one contact sheet PNG, named in the game's font.

The SVGs go through SDL2_image, the rasteriser the game itself uses, so the sheet shows what the
player will see. Needs the Debian SDL2, SDL2_image and SDL2_ttf libraries (scripts/setup.sh).

    python3 tools/sprites/ui_sheet.py [--sprites DIR] [--out FILE] [--font FILE]
"""

import argparse
import ctypes
import ctypes.util
import glob
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
FONTS = ["/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf",
         "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"]

CELL_W, CELL_H, COLUMNS, LABEL_H, PAD = 300, 250, 6, 34, 16
FORMAT_RGBA32 = 376840196  # SDL_PIXELFORMAT_RGBA32 on a little-endian machine


class Rect(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int)]


class Colour(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


def load(name, soname):
    lib = ctypes.util.find_library(name)
    return ctypes.CDLL(lib or soname)


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sprites", default=os.path.join(ROOT, "data", "Sprites"))
    ap.add_argument("--out", default=os.path.join(ROOT, "docs", "screenshots", "ui_kit.png"))
    ap.add_argument("--font", default=next((p for p in FONTS if os.path.isfile(p)), ""))
    args = ap.parse_args(argv)

    sdl = load("SDL2-2.0", "libSDL2-2.0.so.0")
    img = load("SDL2_image-2.0", "libSDL2_image-2.0.so.0")
    ttf = load("SDL2_ttf-2.0", "libSDL2_ttf-2.0.so.0")
    SP = ctypes.POINTER(Surface)
    sdl.SDL_CreateRGBSurfaceWithFormat.restype = SP
    sdl.SDL_CreateRGBSurfaceWithFormat.argtypes = [ctypes.c_uint32, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_uint32]
    sdl.SDL_FillRect.argtypes = [SP, ctypes.POINTER(Rect), ctypes.c_uint32]
    sdl.SDL_MapRGB.restype = ctypes.c_uint32
    sdl.SDL_MapRGB.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint8, ctypes.c_uint8]
    sdl.SDL_UpperBlitScaled.argtypes = [SP, ctypes.POINTER(Rect), SP, ctypes.POINTER(Rect)]
    sdl.SDL_UpperBlit.argtypes = [SP, ctypes.POINTER(Rect), SP, ctypes.POINTER(Rect)]
    sdl.SDL_FreeSurface.argtypes = [SP]
    sdl.SDL_GetError.restype = ctypes.c_char_p
    img.IMG_Load.restype = SP
    img.IMG_Load.argtypes = [ctypes.c_char_p]
    img.IMG_SavePNG.argtypes = [SP, ctypes.c_char_p]
    ttf.TTF_OpenFont.restype = ctypes.c_void_p
    ttf.TTF_OpenFont.argtypes = [ctypes.c_char_p, ctypes.c_int]
    ttf.TTF_RenderUTF8_Blended.restype = SP
    ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, Colour]
    ttf.TTF_CloseFont.argtypes = [ctypes.c_void_p]

    files = sorted(glob.glob(os.path.join(args.sprites, "ui_*.svg")))
    if not files:
        print("ui_sheet: no ui_*.svg in %s" % args.sprites, file=sys.stderr)
        return 1
    rows = (len(files) + COLUMNS - 1) // COLUMNS
    sheet = sdl.SDL_CreateRGBSurfaceWithFormat(0, CELL_W * COLUMNS, CELL_H * rows, 32, FORMAT_RGBA32)
    fmt = sheet.contents.format
    # The forest floor's tone behind everything, a lighter one behind every other cell.
    sdl.SDL_FillRect(sheet, None, sdl.SDL_MapRGB(fmt, 0x4a, 0x5c, 0x3a))
    font = None
    if args.font and ttf.TTF_Init() == 0:
        font = ttf.TTF_OpenFont(args.font.encode(), 20)
    failed = 0
    for i, file in enumerate(files):
        cx, cy = (i % COLUMNS) * CELL_W, (i // COLUMNS) * CELL_H
        if (i % COLUMNS + i // COLUMNS) % 2:
            sdl.SDL_FillRect(sheet, ctypes.byref(Rect(cx, cy, CELL_W, CELL_H)), sdl.SDL_MapRGB(fmt, 0x56, 0x6a, 0x44))
        s = img.IMG_Load(file.encode())
        if not s:
            print("ui_sheet: cannot load %s: %s" % (file, sdl.SDL_GetError().decode()), file=sys.stderr)
            failed += 1
            continue
        w, h = s.contents.w, s.contents.h
        k = min(1.0, (CELL_W - 2 * PAD) / w, (CELL_H - LABEL_H - 2 * PAD) / h)
        dw, dh = max(1, int(w * k)), max(1, int(h * k))
        dst = Rect(cx + (CELL_W - dw) // 2, cy + PAD + (CELL_H - LABEL_H - 2 * PAD - dh) // 2, dw, dh)
        sdl.SDL_UpperBlitScaled(s, None, sheet, ctypes.byref(dst))
        sdl.SDL_FreeSurface(s)
        if font:
            name = os.path.basename(file)[:-4]
            t = ttf.TTF_RenderUTF8_Blended(font, name.encode(), Colour(0xf6, 0xf0, 0xdc, 0xff))
            if t:
                tw = t.contents.w
                sdl.SDL_UpperBlit(t, None, sheet, ctypes.byref(Rect(cx + (CELL_W - tw) // 2,
                                                                      cy + CELL_H - LABEL_H, 0, 0)))
                sdl.SDL_FreeSurface(t)
    if font:
        ttf.TTF_CloseFont(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    ok = img.IMG_SavePNG(sheet, args.out.encode()) == 0
    sdl.SDL_FreeSurface(sheet)
    if not ok:
        print("ui_sheet: cannot write %s: %s" % (args.out, sdl.SDL_GetError().decode()), file=sys.stderr)
        return 1
    print("ui_sheet: %d sprites on %s%s" % (len(files) - failed, args.out, "" if not failed else
                                            ", %d failed" % failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
