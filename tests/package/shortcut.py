#!/usr/bin/env python3
"""Reads a Windows shortcut (.lnk, the Shell Link format) as the shell would: prints one
line each for its target, working folder, description and icon (path,index), so that a test
need not trust the program that wrote it.

    shortcut.py FILE.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH = 0x1, 0x2, 0x4, 0x8
HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 0x10, 0x20, 0x40, 0x80
LINK_CLSID = bytes.fromhex("0114020000000000c000000000000046")


def zero_ended(data, at, wide):
    if wide:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    return data[at:data.index(b"\0", at)].decode("cp1252")


def read(data):
    if len(data) < 76 or struct.unpack_from("<I", data, 0)[0] != 0x4C or data[4:20] != LINK_CLSID:
        raise ValueError("not a shell link")
    flags, = struct.unpack_from("<I", data, 20)
    icon_index, = struct.unpack_from("<i", data, 56)
    at = 76
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header, info_flags, _, base = struct.unpack_from("<5I", data, at)
        if header >= 0x24:
            base_unicode, = struct.unpack_from("<I", data, at + 28)
            target = zero_ended(data, at + base_unicode, True)
        elif info_flags & 1:
            target = zero_ended(data, at + base, False)
        at += size
    strings = {}
    wide = bool(flags & IS_UNICODE)
    for flag, name in ((HAS_NAME, "description"), (HAS_RELATIVE_PATH, "relative"), (HAS_WORKING_DIR, "folder"),
                       (HAS_ARGUMENTS, "arguments"), (HAS_ICON_LOCATION, "icon")):
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            length = count * 2 if wide else count
            # Some writers count the string's terminating zero too.
            strings[name] = data[at:at + length].decode("utf-16-le" if wide else "cp1252").rstrip("\0")
            at += length
    return {
        "target": target,
        "folder": strings.get("folder", ""),
        "description": strings.get("description", ""),
        "arguments": strings.get("arguments", ""),
        "icon": "%s,%d" % (strings.get("icon", ""), icon_index),
    }


def main():
    with open(sys.argv[1], "rb") as f:
        link = read(f.read())
    for key in ("target", "folder", "description", "arguments", "icon"):
        print("%s=%s" % (key, link[key]))


if __name__ == "__main__":
    main()
