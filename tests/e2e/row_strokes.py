#!/usr/bin/env python3
# Reads a black-and-white picture (binary PBM) on standard input and prints the most
# strokes any one row crosses: the times it goes from white into black.
import sys

data = sys.stdin.buffer.read()
fields, at = [], 0
while len(fields) < 3:
    while data[at:at + 1].isspace():
        at += 1
    end = at
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[at:end])
    at = end
at += 1
width, height = int(fields[1]), int(fields[2])
row = (width + 7) // 8
most = 0
for y in range(height):
    bits = data[at + y * row:at + (y + 1) * row]
    count, ink = 0, False
    for x in range(width):
        dark = bits[x >> 3] >> (7 - (x & 7)) & 1
        count += dark and not ink
        ink = bool(dark)
    most = max(most, count)
print(most)
