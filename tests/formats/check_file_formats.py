#!/usr/bin/env python3
"""Checks the worked examples of docs/file-formats.md against their bytes.

Each example is an xxd dump in a ```hex block followed by a table with the
columns Offset | Size | Type | Field | Value | Meaning. For every such pair
the bytes are read back out of the dump and each row is decoded on its own
terms (little-endian, the types the page defines): the value must be the
one written in the row, the rows must follow each other without gap or
overlap from the file's first byte to its last, and a row named "crc" must
hold the CRC-16/X-25 of its journal record. Usage: check_file_formats.py PAGE
"""
import math
import re
import struct
import sys

TYPED_HEADER = ["Offset", "Size", "Type", "Field", "Value", "Meaning"]


def dump_bytes(lines):
    data = bytearray()
    for line in lines:
        offset, rest = line.split(":", 1)
        if int(offset, 16) != len(data):
            raise ValueError(f"dump line {line!r} does not follow the previous one")
        # xxd: 8 groups of 4 hex digits in the first 40 columns, then the text.
        data += bytes.fromhex(rest[:40].replace(" ", ""))
    return bytes(data)


def examples(text):
    """Yields (line number, bytes, table rows) for every dump followed by a typed table."""
    lines = text.splitlines()
    i = 0
    while i < len(lines):
        if lines[i].strip() != "```hex":
            i += 1
            continue
        start = i
        j = i + 1
        while lines[j].strip() != "```":
            j += 1
        data = dump_bytes(lines[i + 1:j])
        k = j + 1
        while k < len(lines) and not lines[k].startswith("|") and not lines[k].startswith("```"):
            k += 1
        rows = []
        if k < len(lines) and lines[k].startswith("|"):
            header = [c.strip() for c in lines[k].strip("|").split("|")]
            k += 2  # header and rule
            while k < len(lines) and lines[k].startswith("|"):
                rows.append([c.strip() for c in lines[k].strip().strip("|").split("|")])
                k += 1
            if header == TYPED_HEADER:
                yield start + 1, data, rows
        i = k


def varint(data, at):
    value = shift = 0
    n = 0
    while True:
        b = data[at + n]
        n += 1
        value |= (b & 0x7F) << shift
        shift += 7
        if not b & 0x80:
            return value, n


def crc_x25(data):
    crc = 0xFFFF
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0x8408 if crc & 1 else crc >> 1
    return crc ^ 0xFFFF


INTS = {"u8": "<B", "u16": "<H", "u32": "<I", "i16": "<h", "i32": "<i", "i64": "<q"}


def quoted(value):
    if len(value) < 2 or value[0] != '"' or value[-1] != '"':
        raise ValueError(f"value {value!r} is not quoted")
    return value[1:-1].replace("\\n", "\n")


def check_row(data, row, record_start):
    offset_text, size_text, typ, field, value = row[:5]
    offset, size = int(offset_text, 16), int(size_text)
    chunk = data[offset:offset + size]
    if len(chunk) != size:
        return f"{field}: {size} bytes at {offset_text} run past the end ({len(data)} bytes)"
    if typ in INTS:
        if struct.calcsize(INTS[typ]) != size:
            return f"{field}: a {typ} is not {size} bytes"
        got = struct.unpack(INTS[typ], chunk)[0]
        if got != int(value):
            return f"{field}: the bytes hold {got}, the page says {value}"
        if field == "crc":
            if record_start is None:
                return "crc without a record before it"
            want = crc_x25(data[record_start:offset])
            if want != got:
                return f"crc: the record's CRC is {want:#06x}, the bytes hold {got:#06x}"
    elif typ in ("f32", "f64"):
        got = struct.unpack("<f" if typ == "f32" else "<d", chunk)[0]
        if value == "NaN":
            if not math.isnan(got):
                return f"{field}: the bytes hold {got}, not NaN"
        elif typ == "f64" and got != float(value):
            return f"{field}: the bytes hold {got!r}, the page says {value}"
        elif typ == "f32" and not math.isclose(got, float(value), rel_tol=1e-6, abs_tol=1e-12):
            return f"{field}: the bytes hold {got:.9g}, the page says {value}"
    elif typ == "ascii":
        if chunk.decode("ascii") != quoted(value):
            return f"{field}: the bytes hold {chunk!r}, the page says {value}"
    elif typ == "str":
        n = struct.unpack_from("<I", chunk)[0]
        if n + 4 != size:
            return f"{field}: the text's count {n} does not fit its size {size}"
        if chunk[4:].decode("utf-8") != quoted(value):
            return f"{field}: the bytes hold {chunk[4:]!r}, the page says {value}"
    elif typ == "vtext":
        n, k = varint(data, offset)
        if n + k != size:
            return f"{field}: the text's count {n} does not fit its size {size}"
        text, want = data[offset + k:offset + k + n].decode("utf-8"), quoted(value)
        shortened = want.endswith("...")
        if (not shortened and text != want) or (shortened and not text.startswith(want[:-3])):
            return f"{field}: the bytes hold {text!r}, the page says {value}"
    elif typ == "varint":
        got, k = varint(data, offset)
        if k != size or got != int(value):
            return f"{field}: the varint is {got} in {k} bytes, the page says {value} in {size}"
    elif typ != "bytes":
        return f"{field}: unknown type {typ}"
    return None


def main(page):
    text = open(page, encoding="utf-8").read()
    faults = []
    count = 0
    for line, data, rows in examples(text):
        count += 1
        expected = 0
        record_start = None
        for row in rows:
            where = f"{page}:{line} ({row[3]})"
            offset = int(row[0], 16)
            if offset != expected:
                faults.append(f"{where}: starts at {offset:#x}, the row before ends at {expected:#x}")
            if row[3] == "record kind":
                record_start = offset
            fault = check_row(data, row, record_start)
            if fault:
                faults.append(f"{where}: {fault}")
            expected = offset + int(row[1])
        if expected != len(data):
            faults.append(f"{page}:{line}: the rows end at {expected:#x}, the file at {len(data):#x}")
    if count == 0:
        faults.append(f"{page}: no example with a field table")
    for f in faults:
        print(f)
    print(f"{count} examples, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
