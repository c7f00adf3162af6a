# SPDX-License-Identifier: GPL-3.0-or-later
"""The pointer's current picture on an X display, read through the XFixes
extension (screenshots never show the pointer)."""

import ctypes
import ctypes.util


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


class Pointer:
    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        self.xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        self.xfixes.XFixesQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display)
        event, error = ctypes.c_int(), ctypes.c_int()
        if not self.xfixes.XFixesQueryExtension(self.display, ctypes.byref(event),
                                                ctypes.byref(error)):
            raise RuntimeError("the X server has no XFixes")

    def picture(self):
        """(width, height, hot spot, number of visible pixels)."""
        image = self.xfixes.XFixesGetCursorImage(self.display)
        if not image:
            raise RuntimeError("no cursor image")
        c = image.contents
        count = c.width * c.height
        visible = sum(1 for i in range(count) if (c.pixels[i] >> 24) & 0xFF)
        result = (c.width, c.height, (c.xhot, c.yhot), visible)
        self.x11.XFree(image)
        return result

    def hidden(self):
        return self.picture()[3] == 0

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.display = None
