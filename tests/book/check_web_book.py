#!/usr/bin/env python3
"""Reads a web book's folder with a real HTML parser and checks it as a reader's browser
would meet it, opened from the disk: every link and every fragment leads to a file and an
element that are there, nothing runs and nothing is fetched from elsewhere, every page
names the style sheet and the viewport, and each inline drawing is well-formed SVG.
Prints one summary line, "pages=N links=N drawings=N drawing_links=N", and exits 0, or
prints every fault and exits 1."""
import html.parser
import os
import re
import sys
import urllib.parse
import xml.etree.ElementTree as ET


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.ids = set()
        self.links = []  # (tag, attribute, value)
        self.tags = set()
        self.meta_viewport = False
        self.style_sheets = []
        self.svg_links = 0
        self.in_svg = 0

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags.add(tag)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "svg":
            self.in_svg += 1
        if tag == "a" and "href" in a:
            self.links.append((tag, "href", a["href"]))
            if self.in_svg:
                self.svg_links += 1
        for attr in ("src", "srcset", "data", "action", "formaction", "poster", "xlink:href"):
            if attr in a:
                self.links.append((tag, attr, a[attr]))
        if tag == "link":
            self.links.append((tag, "href", a.get("href", "")))
            if a.get("rel") == "stylesheet":
                self.style_sheets.append(a.get("href"))
        if tag == "meta" and a.get("name") == "viewport":
            self.meta_viewport = True

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag == "svg":
            self.in_svg -= 1

    def handle_endtag(self, tag):
        if tag == "svg":
            self.in_svg -= 1


def main(folder):
    faults = []
    pages = {}
    texts = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".html"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = f.read()
        texts[name] = text
        page = Page()
        page.feed(text)
        page.close()
        pages[name] = page
    if "index.html" not in pages:
        faults.append("no index.html")
    links = drawings = drawing_links = 0
    for name, page in pages.items():
        text = texts[name]
        if not text.startswith("<!DOCTYPE html>"):
            faults.append(f"{name}: not HTML5")
        for forbidden in ("script", "iframe", "object", "embed", "img", "video", "audio", "form"):
            if forbidden in page.tags:
                faults.append(f"{name}: <{forbidden}>")
        if re.search(r"\son[a-z]+\s*=", text):
            faults.append(f"{name}: an event handler attribute")
        if not page.meta_viewport:
            faults.append(f"{name}: no viewport")
        if page.style_sheets != ["tessaly-book.css"]:
            faults.append(f"{name}: style sheets {page.style_sheets}")
        for tag, attr, value in page.links:
            links += 1
            parts = urllib.parse.urlsplit(value)
            if parts.scheme or parts.netloc or value.startswith("//"):
                faults.append(f"{name}: <{tag} {attr}> leaves the folder: {value}")
                continue
            target = parts.path or name
            if "/" in target or not os.path.isfile(os.path.join(folder, target)):
                faults.append(f"{name}: <{tag} {attr}> leads to a missing file: {value}")
                continue
            if parts.fragment:
                fragment = urllib.parse.unquote(parts.fragment)
                if target not in pages or fragment not in pages[target].ids:
                    faults.append(f"{name}: <{tag} {attr}> leads to a missing place: {value}")
        for svg in re.findall(r"<svg\b.*?</svg>", text, flags=re.S):
            drawings += 1
            try:
                ET.fromstring(svg)
            except ET.ParseError as e:
                faults.append(f"{name}: a drawing is no well-formed SVG: {e}")
        drawing_links += page.svg_links
    if faults:
        print("\n".join(faults))
        return 1
    print(f"pages={len(pages)} links={links} drawings={drawings} drawing_links={drawing_links}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
