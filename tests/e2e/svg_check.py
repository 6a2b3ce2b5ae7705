# Checks a picture the program wrote: the SVG parses as XML (Python's ElementTree) with an <svg> root of
# 800 x 500, and the PNG that rsvg-convert rendered from it is not blank. Prints "ok <width> <height>
# <share of non-white pixels> <distinct colours>" or the first fault found; the exit status is 0 only for ok.
# Only the standard library: the PNG is decoded here (zlib and the five scanline filters).
import struct, sys, zlib
import xml.etree.ElementTree as ET

def fail(why):
    print(why)
    sys.exit(1)

def check_svg(path):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        fail('not XML: %s' % e)
    if root.tag != '{http://www.w3.org/2000/svg}svg':
        fail('root is %s' % root.tag)
    if (root.get('width'), root.get('height')) != ('800', '500'):
        fail('size %s x %s' % (root.get('width'), root.get('height')))

def png_pixels(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        fail('not a PNG')
    at, idat, header = 8, b'', None
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', body)
        elif kind == b'IDAT':
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        fail('unexpected PNG format depth %d colour %d interlace %d' % (depth, colour, interlace))
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows

def main():
    check_svg(sys.argv[1])
    width, height, channels, rows = png_pixels(sys.argv[2])
    colours, marked = set(), 0
    for row in rows:
        for x in range(0, len(row), channels):
            pixel = row[x:x + channels]
            colours.add(pixel)
            rgb = pixel[:3] if channels >= 3 else pixel[:1] * 3
            alpha = pixel[3] if channels == 4 else 255
            marked += alpha > 0 and min(rgb) < 230
    print('ok %d %d %.4f %d' % (width, height, marked / (width * height), len(colours)))

main()
