#!/usr/bin/python3
"""A Qt 5 text edit that records the text typed into it, for the end-to-end tests.

    qt_receiver.py TITLE FILE

shows a window titled TITLE with one plain text edit and keeps FILE holding its
whole text (UTF-8), rewritten whenever it has changed and Qt is idle. Qt reads
its keys through xkbcommon, not Xlib.
"""
import os
import sys

from PyQt5.QtCore import QTimer
from PyQt5.QtWidgets import QApplication, QPlainTextEdit


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: qt_receiver.py TITLE FILE")
    title, path = sys.argv[1], sys.argv[2]
    app = QApplication(sys.argv[:1] + ["-name", "qt_receiver"])
    edit = QPlainTextEdit()
    edit.setWindowTitle(title)
    edit.resize(360, 160)
    edit.move(620, 300)
    timer = QTimer()
    timer.setSingleShot(True)
    timer.setInterval(0)

    def write():
        # The raw text keeps no-break spaces, which toPlainText makes spaces.
        text = edit.document().toRawText().replace("\u2029", "\n")
        temporary = path + ".part"
        with open(temporary, "w", encoding="utf-8") as out:
            out.write(text)
        os.replace(temporary, path)

    timer.timeout.connect(write)
    edit.textChanged.connect(timer.start)
    edit.show()
    sys.exit(app.exec_())


main()
