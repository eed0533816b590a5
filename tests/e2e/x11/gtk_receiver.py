#!/usr/bin/python3
"""A GTK 3 text view that records the text typed into it, for the end-to-end tests.

    gtk_receiver.py TITLE FILE

shows a window titled TITLE with one text view and keeps FILE holding the
view's whole text (UTF-8), rewritten whenever it has changed and GTK is idle.
GTK reads its keys through its own keymap code and input method, not Xlib's.
"""
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: gtk_receiver.py TITLE FILE")
    title, path = sys.argv[1], sys.argv[2]
    window = Gtk.Window(title=title)
    window.set_default_size(360, 160)
    window.move(620, 300)
    # Wrapped in a scrolled window: a long line neither widens the window nor
    # slows GTK down as it grows.
    view = Gtk.TextView()
    view.set_wrap_mode(Gtk.WrapMode.CHAR)
    scrolled = Gtk.ScrolledWindow()
    scrolled.add(view)
    window.add(scrolled)
    buffer = view.get_buffer()
    pending = []

    def write():
        pending.clear()
        text = buffer.get_text(buffer.get_start_iter(), buffer.get_end_iter(), True)
        temporary = path + ".part"
        with open(temporary, "w", encoding="utf-8") as out:
            out.write(text)
        os.replace(temporary, path)
        return False

    def changed(_buffer):
        if not pending:
            pending.append(GLib.idle_add(write, priority=GLib.PRIORITY_LOW))

    buffer.connect("changed", changed)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    Gtk.main()


main()
