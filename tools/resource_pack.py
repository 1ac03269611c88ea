#!/usr/bin/python3
"""Packs an XML index and the files that it names into a resource pack, the format of style files too.

    resource_pack.py OUTPUT INDEX.xml

Each child of the index's "resources" whose tag begins with "resource" needs an "id" and a "filename", relative to the
index. With compressed="1" its bytes are deflated. The packer adds "offset" and "size".
"""

import copy
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib
from pathlib import Path

# What the library's reader decodes. It knows no other entity or character reference.
ENTITIES = str.maketrans({"&": "&amp;", "<": "&lt;", ">": "&gt;", "'": "&apos;", '"': "&quot;", "\n": "&#10;"})

# The optional end of a version 2 TGA file that has no extension areas.
TGA_FOOTER = bytes(8) + b"TRUEVISION-XFILE.\0"


def resource_entries(index):
    """The elements of the index that describe resources."""
    return [entry for entry in index.iterfind("resources/*") if entry.tag.lower().startswith("resource")]


def serialize(element):
    attributes = "".join(f' {name}="{value.translate(ENTITIES)}"' for name, value in element.attrib.items())
    content = " ".join((element.text or "").split()).translate(ENTITIES) + "".join(map(serialize, element))
    return f"<{element.tag}{attributes}" + (f">{content}</{element.tag}>" if content else "/>")


def pack(index, contents):
    """The pack's bytes, given the index's root element and a dictionary from each resource's id to its bytes."""
    index = copy.deepcopy(index)
    data = bytearray()
    for entry in resource_entries(index):
        content = contents[entry.attrib["id"]]
        if int(entry.get("compressed", "0")):
            content = zlib.compress(content, 9)
        entry.set("offset", str(len(data)))
        entry.set("size", str(len(content)))
        data += content
    document = zlib.compress(f'<?xml version="1.0" encoding="utf-8"?>\n{serialize(index)}\n'.encode(), 9)
    return struct.pack("<III", 0, len(document), len(data)) + document + data


def pack_files(index_path):
    index = ElementTree.parse(index_path).getroot()
    folder = Path(index_path).parent
    return pack(index, {entry.attrib["id"]: (folder / entry.attrib["filename"]).read_bytes()
                        for entry in resource_entries(index)})


def tga(image, footer=False):
    """A Pillow image in the form that packs hold pictures in: uncompressed TGA, 32 bits a pixel, top row first."""
    true_colour, top_down, alpha_bits = 2, 0x20, 8
    header = struct.pack("<2xB9xHHBB", true_colour, image.width, image.height, 32, top_down | alpha_bits)
    return header + image.convert("RGBA").tobytes("raw", "BGRA") + (TGA_FOOTER if footer else b"")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    Path(sys.argv[1]).write_bytes(pack_files(sys.argv[2]))
