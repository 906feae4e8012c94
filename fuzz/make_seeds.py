#!/usr/bin/env python3
"""Writes the hostile diagram files that seed the fuzz targets.

    fuzz/make_seeds.py [DIR] [--full]

DIR defaults to fuzz/seeds. The seeds are kept small enough for the fuzzer's input
length; --full writes the full-sized files as well (deep_8000, deep_16000,
edges_1000000: megabytes, for measuring, not for committing).
"""
import os
import sys

CRLF = "\r\n"


def blob(tag, parent, ident, level, kind, rect, key, name="", definition="", comments=""):
    l, t, r, b = rect
    return (f'"<{tag}>",{parent},{ident},{level},{kind},{l},{t},{r},{b},'
            f'"{key}","{name}","{definition}","{comments}",0' + CRLF)


def edge(start_id, start_kind, end_id, end_kind, ident, start, end, key="", name="", style=5):
    return (f'"<Edge>",{start_id},{start_kind},{end_id},{end_kind},{ident},{style},'
            f'{start[0]},{start[1]},{end[0]},{end[1]},20,0,20,0,"{key}","{name}","","",0' + CRLF)


def large_font(height):
    # A drawing font far above any screen size, and one free edge with a label to draw in it.
    return f'"<Font>",{height},"Arial",34' + CRLF + edge(0, 0, 0, 0, 1, (0, 0), (200, 100), "e", "a label")


def deep(levels):
    # Each blob one level inside the one before, two units in on every side; no larger
    # than the nesting needs, so that pictures of it stay small.
    half = min(32000, max(400, 2 * levels + 100))
    text = ""
    for i in range(levels):
        text += blob("Function", i, i + 1, i + 1, 1, (-half + 2 * i, -half + 2 * i, half - 2 * i, half - 2 * i),
                     str(i % 10))
    return text


def repeated_identifiers():
    # Blobs sharing identifiers, nested and side by side, with edges naming them.
    text = blob("Function", 0, 5, 1, 1, (0, 0, 400, 400), "1", "outer")
    text += blob("Function", 5, 5, 2, 1, (20, 20, 200, 200), "2", "inner, same identifier")
    text += blob("Function", 0, 5, 1, 1, (500, 0, 700, 200), "3", "beside, same identifier")
    text += blob("Process", 0, 5, 1, 2, (0, 500, 200, 700), "1", "process 5")
    text += blob("Process", 0, 5, 1, 2, (300, 500, 500, 700), "2", "process 5 again")
    text += edge(5, 1, 5, 2, 1, (400, 100), (100, 500), "e1")
    text += edge(5, 1, 5, 1, 1, (200, 100), (500, 100), "e1 again")
    text += edge(5, 2, 1, 6, 2, (200, 600), (300, 300), "onto an edge")
    return text


def kind_mismatch():
    # A Function record whose kind says Process, and the reverse, among ordinary blobs.
    text = blob("Function", 0, 1, 1, 1, (0, 0, 400, 400), "1", "function")
    text += blob("Function", 1, 2, 2, 2, (20, 20, 200, 200), "2", "kind 2 in a Function record")
    text += blob("Process", 0, 1, 1, 2, (0, 0, 400, 400), "1", "process")
    text += blob("Process", 1, 3, 2, 1, (220, 220, 380, 380), "3", "kind 1 in a Process record")
    text += blob("Function", 2, 4, 3, 1, (40, 40, 100, 100), "4", "inside the misfiled one")
    text += edge(2, 2, 3, 1, 1, (200, 100), (220, 300), "across")
    text += edge(2, 1, 4, 1, 2, (100, 20), (70, 40), "inner")
    return text


def same_edge_identifier(count):
    # Edges all numbered 1 after one numbered 32767, so fresh identifiers wrap round.
    text = edge(0, 0, 0, 0, 32767, (0, 0), (10, 10))
    for i in range(count):
        text += edge(0, 0, 0, 0, 1, (i % 500, 0), (i % 500, 100))
    return text


def main():
    args = [a for a in sys.argv[1:] if a != "--full"]
    if any(a.startswith("-") for a in args) or len(args) > 1:
        sys.exit("usage: make_seeds.py [--full] [FOLDER]\n"
                 "writes the hostile seed files (with --full also the large ones) into FOLDER, "
                 "fuzz/seeds by default")
    out = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")
    files = {
        "hostile_font_16600.tsy": large_font(-16600),
        "hostile_font_1000.tsy": large_font(-1000),
        "hostile_deep_60.tsy": deep(60),
        "hostile_repeated_ids.tsy": repeated_identifiers(),
        "hostile_kind_mismatch.tsy": kind_mismatch(),
        "hostile_edges_500.tsy": same_edge_identifier(500),
    }
    if "--full" in sys.argv[1:]:
        files.update({"deep_1000.tsy": deep(1000), "deep_4000.tsy": deep(4000), "deep_8000.tsy": deep(8000),
                      "deep_16000.tsy": deep(16000), "edges_1000000.tsy": same_edge_identifier(1000000)})
    os.makedirs(out, exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(text.encode("latin-1"))


if __name__ == "__main__":
    main()
