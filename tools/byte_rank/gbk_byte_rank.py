#!/usr/bin/env python3
"""Prints the byte frequency ranks used by the word search (base/byte_rank.cpp).

How often each byte value stands in code page 936 Chinese text: the shipped
reference texts (data/seed, read as characters: lead and trail bytes counted
apart) give the shape within the ranges they use, and a model of the code
page gives every value a share even where those few texts are silent:

  - ASCII: line ends and blanks common, digits less, letters and other
    signs rare, control bytes almost never;
  - lead bytes: A1 and A3 (punctuation) very common, B0-D7 (the 3,755 common
    characters) common, D8-F7 (the rarer characters) rare, the extension
    rows (81-A0, AA-AF, F8-FE) almost never;
  - trail bytes: A1-FE about evenly, 40-A0 (extension rows only) almost never.

Rank 255 is the most frequent byte, 0 the rarest.
    tools/byte_rank/gbk_byte_rank.py data/seed > table.txt
"""
import glob
import os
import sys

seed = sys.argv[1] if len(sys.argv) > 1 else "data/seed"
lead = [0.0] * 256
trail = [0.0] * 256
ascii_ = [0.0] * 256
chars = 0
for path in sorted(glob.glob(os.path.join(seed, "*.DAT"))):
    if "JieQi" in path:  # binary term table
        continue
    data = open(path, "rb").read()
    i = 0
    while i < len(data):
        b = data[i]
        if b == 0:
            i += 1
            continue
        if 0x81 <= b <= 0xFE and i + 1 < len(data) and data[i + 1] != 0:
            lead[b] += 1
            trail[data[i + 1]] += 1
            i += 2
        else:
            ascii_[b] += 1
            i += 1
        chars += 1

def normal(v):
    t = sum(v)
    return [x / t if t else 0.0 for x in v]

lead, trail, ascii_ = normal(lead), normal(trail), normal(ascii_)

# The model's shares, per byte value.
m_ascii = [0.0] * 256
for b in range(256):
    if b in (0x0D, 0x0A):
        m_ascii[b] = 0.2
    elif b == 0x20:
        m_ascii[b] = 0.1
    elif 0x30 <= b <= 0x39:
        m_ascii[b] = 0.02
    elif 0x41 <= b <= 0x5A or 0x61 <= b <= 0x7A:
        m_ascii[b] = 0.003
    elif 0x21 <= b <= 0x7E:
        m_ascii[b] = 0.002
    elif b == 0x09:
        m_ascii[b] = 0.001
    elif b < 0x80:
        m_ascii[b] = 0.00001
m_lead = [0.0] * 256
for b in range(0x81, 0xFF):
    if b in (0xA1, 0xA3):
        m_lead[b] = 0.06
    elif 0xB0 <= b <= 0xD7:
        m_lead[b] = 0.02
    elif 0xD8 <= b <= 0xF7:
        m_lead[b] = 0.0008
    elif 0xA2 <= b <= 0xA9:
        m_lead[b] = 0.0005
    else:
        m_lead[b] = 0.00002
m_trail = [0.0] * 256
for b in range(0x40, 0xFF):
    if b == 0x7F:
        continue
    m_trail[b] = 0.01 if b >= 0xA1 else 0.0001
m_ascii, m_lead, m_trail = normal(m_ascii), normal(m_lead), normal(m_trail)

# Shares of the three kinds of byte in Chinese text, per byte of text.
ASCII, LEAD, TRAIL = 0.08, 0.46, 0.46
freq = [0.0] * 256
for b in range(256):
    freq[b] = (ASCII * (0.5 * ascii_[b] + 0.5 * m_ascii[b]) +
               LEAD * (0.5 * lead[b] + 0.5 * m_lead[b]) +
               TRAIL * (0.5 * trail[b] + 0.5 * m_trail[b]))
order = sorted(range(256), key=lambda b: (freq[b], b))
rank = [0] * 256
for r, b in enumerate(order):
    rank[b] = r
print("// %d characters counted" % chars, file=sys.stderr)
for row in range(0, 256, 16):
    print("    " + ", ".join("%3d" % rank[b] for b in range(row, row + 16)) + ",")
