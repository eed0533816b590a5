#!/usr/bin/python3
"""Texts the X11 end-to-end tests and benchmarks type, printed as UTF-8.

    texts.py plain COUNT SEED    COUNT characters: words of ASCII letters and
                                 digits between spaces, commas and full stops
    texts.py mixed COUNT SEED    the same with a tenth of the characters from
                                 äöüß§°€, which the US keyboard map lacks
    texts.py stress COUNT SEED   COUNT characters drawn from the 64 letters À to ÿ
    texts.py cp1252              every character of code page 1252 above 0x7f

Each text types as itself at Sleep=0 in both modes on a US map: no character
of the key-sequence language (+^%~{}()), none that Shift changes there.
"""
import random
import sys

OFF_MAP = "äöüß§°€"
WORD_LETTERS = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"


def words(count, rng):
    text = []
    while len(text) < count:
        text.extend(rng.choice(WORD_LETTERS) for _ in range(rng.randint(2, 8)))
        text.append(rng.choice(" " * 6 + ",."))
    return text[:count]


def plain(count, rng):
    return "".join(words(count, rng))


def mixed(count, rng):
    text = words(count, rng)
    for position in rng.sample(range(count), count // 10):
        text[position] = rng.choice(OFF_MAP)
    return "".join(text)


def stress(count, rng):
    letters = [chr(code) for code in range(0xC0, 0x100)]
    return "".join(rng.choice(letters) for _ in range(count))


def cp1252():
    return "".join(bytes([byte]).decode("cp1252", errors="ignore") for byte in range(0x80, 0x100))


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else ""
    if kind in ("plain", "mixed", "stress") and len(sys.argv) == 4:
        text = globals()[kind](int(sys.argv[2]), random.Random(int(sys.argv[3])))
    elif kind == "cp1252" and len(sys.argv) == 2:
        text = cp1252()
    else:
        sys.exit("usage: texts.py plain|mixed|stress COUNT SEED | texts.py cp1252")
    sys.stdout.write(text)


main()
