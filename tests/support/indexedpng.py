"""Reads the program's screenshots in the tests' scripts: an 8-bit palette PNG as colour indices."""
import struct
import zlib


def read(path):
    """(width, height, palette bytes, pixel indices row after row); all five row filters are read."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", f"{path}: not a PNG file"
    at, idat, palette, width, height = 8, b"", b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 3), f"{path}: not an 8-bit palette image"
        elif kind == b"PLTE":
            palette = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    out, previous = bytearray(), bytearray(width)
    for y in range(height):
        row = raw[y * (width + 1):(y + 1) * (width + 1)]
        kind, line = row[0], bytearray(row[1:])
        for i in range(width):
            left = line[i - 1] if i else 0
            up = previous[i]
            upleft = previous[i - 1] if i else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - upleft
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - upleft)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else upleft)) & 255
        out += line
        previous = line
    return width, height, palette, bytes(out)
