#!/usr/bin/python3
"""Locks the core keyboard's layout group, as a layout switcher does.

    lock_group.py GROUP     GROUP counts from 0 (1 is the second layout)
"""
import ctypes
import sys

USE_CORE_KEYBOARD = 0x100


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: lock_group.py GROUP")
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XkbLockGroup.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("lock_group.py: cannot open the display")
    if not xlib.XkbLockGroup(display, USE_CORE_KEYBOARD, int(sys.argv[1])):
        sys.exit("lock_group.py: the server refused the group")
    xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)


main()
