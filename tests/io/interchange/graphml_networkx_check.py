#!/usr/bin/python3
"""Reads a GraphML export with networkx, as a plain graph library sees it (the nested
graphs flattened), and checks every blob's node and every edge against the diagram file
it was made from: texts, kinds, labels, rectangles and the items at the edges' ends.

usage: graphml_networkx_check.py DIAGRAM.tsy EXPORT.graphml"""
import sys

import networkx


def records(data):
    """The diagram file's blob and edge records: (tag, numbers, texts)."""
    out, i = [], 0
    while i < len(data):
        if data[i:i + 1] != b'"':
            i += 1
            continue
        end = data.index(b'"', i + 1)
        tag = data[i + 1:end].decode()
        i = end + 2
        if tag == "<Font>":
            i = data.index(b"\n", i) + 1
            continue
        count = 8 if tag in ("<Function>", "<Process>") else 14
        numbers = []
        for _ in range(count):
            comma = data.index(b",", i)
            numbers.append(int(data[i:comma]))
            i = comma + 1
        texts = []
        for _ in range(4):
            i += 1  # the opening quote
            text = bytearray()
            while data[i:i + 1] != b'"':
                if data[i:i + 1] == b"\\":
                    i += 1
                    text += b"\r\n" if data[i:i + 1] == b"n" else data[i:i + 1]
                else:
                    text += data[i:i + 1]
                i += 1
            texts.append(bytes(text))
            i += 2  # the closing quote and the comma
        i = data.index(b"\n", i) + 1
        out.append((tag, numbers, texts))
    return out


def readable(text):
    """A diagram text as the XML gives it back: Windows-1252 characters, a line feed for
    each line break, the pictures of control characters XML cannot hold."""
    out, i = [], 0
    while i < len(text):
        b = text[i]
        if b == 13 and text[i + 1:i + 2] == b"\n":
            i += 1
            continue
        if b in (10, 13):
            out.append("\n")
        elif b < 0x20 and b != 9:
            out.append(chr(0x2400 + b))
        else:
            try:
                out.append(bytes([b]).decode("cp1252"))
            except UnicodeDecodeError:
                out.append(chr(b))
        i += 1
    return "".join(out)


def main():
    diagram, export = sys.argv[1], sys.argv[2]
    items = records(open(diagram, "rb").read())
    graph = networkx.read_graphml(export)
    failures = []

    def check(what, got, expected):
        if got != expected:
            failures.append(f"{what}: {got!r}, expected {expected!r}")

    blobs = [r for r in items if r[0] != "<Edge>"]
    by_id = {}
    for tag, n, texts in blobs:
        kind = "Function" if tag == "<Function>" else "Process"
        by_id[(1 if kind == "Function" else 2, n[1])] = (kind, n, texts)
    # Each blob's node, found by its kind and rectangle.
    node_of = {}
    for node, data in graph.nodes(data=True):
        if data.get("kind") in ("Function", "Process"):
            node_of[(data["kind"], data["left"], data["top"], data["right"], data["bottom"])] = node
    check("blob nodes", len(node_of), len(blobs))
    for (k, ident), (kind, n, texts) in by_id.items():
        node = node_of.get((kind, n[4], n[5], n[6], n[7]))
        if node is None:
            failures.append(f"no node for {kind} blob {ident}")
            continue
        data = graph.nodes[node]
        for name, text in zip(("key", "name", "definition", "comments"), texts):
            check(f"{kind} {ident} {name}", data.get(name, ""), readable(text))
        check(f"{kind} {ident} label ends in its key", data["label"].endswith(readable(texts[0])), True)
        by_id[(k, ident)] = (kind, n, texts, node)
    edges = [r for r in items if r[0] == "<Edge>"]
    check("edges", graph.number_of_edges(), len(edges))
    ends = {}
    for source, target, data in graph.edges(data=True):
        ends[data["key"]] = (source, target, data)
    for _, n, texts in edges:
        key = readable(texts[0])
        source, target, data = ends[key]
        check(f"edge {key} style", data["style"],
              {5: "solid arrow", 6: "double arrow", 7: "broad arrow", 8: "crow's foot"}.get(n[5], "none"))
        check(f"edge {key} start", (data["startX"], data["startY"]), (n[6], n[7]))
        for end, node, ident, kind, x, y in (("start", source, n[0], n[1], n[6], n[7]),
                                             ("end", target, n[2], n[3], n[8], n[9])):
            blob = by_id.get((kind, ident)) if kind in (1, 2) and ident else None
            if blob is not None and len(blob) == 4:
                check(f"edge {key} {end} node", node, blob[3])
            else:
                point = graph.nodes[node]
                check(f"edge {key} {end} point", (point["kind"], point["left"], point["top"]), ("point", x, y))
    if failures:
        print("\n".join(failures))
        return 1
    print(f"networkx: {len(node_of)} blob nodes and {len(edges)} edges as in {diagram}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
