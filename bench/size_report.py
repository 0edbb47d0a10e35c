#!/usr/bin/env python3
"""Where the bytes of the Windows program go.

    python3 bench/size_report.py [--build build/win32] [--top 25] [--baseline OLD.exe] [--gate]

Reads what the Windows build leaves in its folder:
  Quorvane.exe             the shipped, stripped program: its size by PE section;
  Quorvane.map             the linker map: the bytes each object file or library
                           member put into the code, data and unwind sections,
                           and the reference that made the linker take the member;
  Quorvane.unstripped.exe  the same link with symbols: the largest functions and
                           data (nm --size-sort);
  the compiled resources   each icon, bitmap and version record.
With --baseline, the sections are compared with another build of the program.
Prints figures; the exit code is 0 unless a file is missing or, with --gate
(a step of scripts/test.sh), the program is larger than its goal.
"""

import argparse
import collections
import os
import re
import struct
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FILE_ALIGNMENT = 0x200  # of mingw-w64's PE images: each section's bytes on disk round up to it

# Output sections whose bytes the report follows back to their inputs.
TRACKED = (".text", ".rdata", ".data", ".eh_frame", ".bss", ".tls", ".CRT")
RESOURCE_TYPES = {1: "CURSOR", 2: "BITMAP", 3: "ICON", 4: "MENU", 5: "DIALOG", 6: "STRING",
                  9: "ACCELERATOR", 10: "RCDATA", 12: "GROUP_CURSOR", 14: "GROUP_ICON",
                  16: "VERSION", 24: "MANIFEST"}


# The size the shipped program must stay within, pictures included: 92 KB.
GOAL_BYTES = 94_208

def tool(exe, name):
    """The binutils program `name` of the toolchain that made `exe`."""
    out = subprocess.run(["x86_64-w64-mingw32-objdump", "-f", exe], capture_output=True,
                         text=True).stdout
    prefix = "i686-w64-mingw32-" if "pei-i386" in out else "x86_64-w64-mingw32-"
    return prefix + name


def sections(exe):
    """[(name, size)] of a PE image, in file order."""
    out = subprocess.run([tool(exe, "objdump"), "-h", exe], capture_output=True, text=True,
                         check=True).stdout
    found = []
    for line in out.splitlines():
        m = re.match(r"^\s*\d+\s+(\S+)\s+([0-9a-f]+)\s", line)
        if m:
            found.append((m.group(1), int(m.group(2), 16)))
    return found


def on_disk(name, size):
    return 0 if name == ".bss" else -(-size // FILE_ALIGNMENT) * FILE_ALIGNMENT


def short(path):
    """An input file's name without the toolchain's folders."""
    m = re.match(r"^(?:.*/)?([^/()]+\.a)\((.*)\)$", path)
    if m:
        return f"{m.group(1)}({m.group(2)})"
    if "CMakeFiles/" in path:
        return re.sub(r"^.*CMakeFiles/[^/]+\.dir/", "", path)
    return os.path.basename(path)


def origin(name):
    """The group an input belongs to: the program, or the library it came from."""
    m = re.match(r"^([^()]+\.a)\(", name)
    if not m:
        return "program" if name.endswith(".obj") else "C runtime start-up objects"
    lib = m.group(1)
    if re.match(r"^lib(kernel32|user32|gdi32|advapi32|shell32|comctl32)\.a$", lib):
        return "DLL import stubs"
    return lib


def read_map(path):
    """Returns ({(input, output section): bytes}, {member: why it was taken})."""
    with open(path, errors="replace") as f:
        lines = f.read().split("\n")
    why = {}
    try:
        start = lines.index("Archive member included to satisfy reference by file (symbol)")
        end = lines.index("Linker script and memory map")
    except ValueError:
        sys.exit(f"size_report: {path} is not a GNU ld map")
    member = None
    for line in lines[start + 1:end]:
        if line and not line.startswith(" "):
            member = short(line.strip())
        elif member and line.strip():
            why.setdefault(member, line.strip())
            member = None

    sizes = collections.Counter()
    out_section = None
    pending = None  # an input section whose name filled its line
    for line in lines[end + 1:]:
        m = re.match(r"^(\.\S+)(?:\s+0x[0-9a-f]+\s+0x[0-9a-f]+)?\s*$", line)
        if m:
            out_section, pending = m.group(1), None
            continue
        m = re.match(r"^ (\S+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
        if m:
            address, size, source = int(m.group(2), 16), int(m.group(3), 16), m.group(4)
        else:
            m = re.match(r"^ (\S+)\s*$", line)
            if m:
                pending = m.group(1)
                continue
            m = re.match(r"^\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if not (m and pending):
                continue
            address, size, source = int(m.group(1), 16), int(m.group(2), 16), m.group(3)
        pending = None
        # Sections that garbage collection dropped are listed at address 0.
        if address and out_section in TRACKED and size and not source.startswith("LONG "):
            sizes[(short(source), out_section)] += size
    return sizes, why


def symbols(exe, top):
    """The `top` largest code and data symbols of an unstripped image."""
    out = subprocess.run([tool(exe, "nm"), "--size-sort", "-S", "-C", exe],
                         capture_output=True, text=True, check=True).stdout
    found = []
    for line in out.splitlines():
        parts = line.split(None, 3)
        # Section names (".text") and the linker's markers ("_end__",
        # "__bss_start__") are not code or data of their own.
        if (len(parts) == 4 and parts[2] in "TtRrDdBb" and not parts[3].startswith(".") and
                not re.match(r"^_+\w*_$", parts[3])):
            found.append((int(parts[1], 16), parts[2], parts[3]))
    found.sort(reverse=True)
    return found[:top]


def resources(exe):
    """[(type, name, bytes)] of the resources of a PE image, from its resource
    directory (type, then name, then language)."""
    data = open(exe, "rb").read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    root_rva, root_size = struct.unpack_from("<II", data, directories + 2 * 8)
    if not root_size:
        return []
    table = []  # (rva, virtual size, file offset)
    for i in range(count):
        entry = optional + optional_size + 40 * i
        vsize, rva, _, raw = struct.unpack_from("<IIII", data, entry + 8)
        table.append((rva, vsize, raw))

    def offset(rva):
        for start, size, raw in table:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"RVA {rva:#x} outside the sections")

    base = offset(root_rva)

    def entries(at):
        named, numbered = struct.unpack_from("<HH", data, base + at + 12)
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", data, base + at + 16 + 8 * i)
            if key & 0x80000000:
                length = struct.unpack_from("<H", data, base + (key & 0x7FFFFFFF))[0]
                start = base + (key & 0x7FFFFFFF) + 2
                key = data[start:start + 2 * length].decode("utf-16-le")
            yield key, target

    found = []
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            for _, leaf in entries(languages & 0x7FFFFFFF):
                size = struct.unpack_from("<I", data, base + leaf + 4)[0]
                found.append((RESOURCE_TYPES.get(kind, kind), name, size))
    return found


def kb(n):
    return f"{n / 1024:8.1f}"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "win32"),
                    help="the Windows build folder (default build/win32)")
    ap.add_argument("--top", type=int, default=25, help="rows in the longest tables")
    ap.add_argument("--baseline", help="another Quorvane.exe to compare the sections with")
    ap.add_argument("--gate", action="store_true",
                    help="exit with 1 when the program is larger than its goal")
    args = ap.parse_args()

    exe = os.path.join(args.build, "Quorvane.exe")
    map_path = os.path.join(args.build, "Quorvane.map")
    full = os.path.join(args.build, "Quorvane.unstripped.exe")
    for path in (exe, map_path, full):
        if not os.path.isfile(path):
            print(f"size_report: {path} is missing; build the preset first "
                  f"(bash scripts/build.sh {os.path.basename(args.build)})")
            return 2

    total = os.path.getsize(exe)
    verdict = "met" if total <= GOAL_BYTES else "not met"
    print(f"{exe}: {total} bytes ({total / 1024:.1f} KiB); goal {GOAL_BYTES} bytes "
          f"with every picture: {verdict}\n")

    secs = sections(exe)
    base = dict(sections(args.baseline)) if args.baseline else {}
    print("By PE section (bytes of content; on disk each rounds up to 512):")
    header = f"  {'section':10} {'bytes':>9} {'KB':>8} {'on disk':>9}"
    print(header + (f" {'baseline':>9} {'change':>8}" if base else ""))
    for name, size in secs:
        row = f"  {name:10} {size:9} {kb(size)} {on_disk(name, size):9}"
        if base:
            old = base.get(name, 0)
            row += f" {old:9} {size - old:+8}"
        print(row)
    others = total - sum(on_disk(n, s) for n, s in secs)
    print(f"  {'headers':10} {others:9} {kb(others)} {others:9}")
    if args.baseline:
        old_total = os.path.getsize(args.baseline)
        print(f"  whole file: {total} bytes, baseline {old_total}, change {total - old_total:+}")
    code = dict(secs)
    rsrc = code.get(".rsrc", 0)
    print(f"  without resources: {total - on_disk('.rsrc', rsrc)} bytes on disk\n")

    sizes, why = read_map(map_path)
    by_input = collections.Counter()
    by_origin = collections.Counter()
    per_origin_section = collections.Counter()
    for (source, section), size in sizes.items():
        by_input[source] += size
        by_origin[origin(source)] += size
        per_origin_section[(origin(source), section)] += size
    cols = (".text", ".eh_frame", ".rdata", ".data")
    print("By origin, from the link map (bytes; .text includes the exception tables):")
    print(f"  {'origin':34} {'total':>8}" + "".join(f" {c:>10}" for c in cols))
    for name, size in by_origin.most_common():
        print(f"  {name[:34]:34} {size:8}" +
              "".join(f" {per_origin_section[(name, c)]:10}" for c in cols))
    print()

    print(f"Largest {args.top} objects and library members, from the link map (bytes):")
    print(f"  {'input':52} {'total':>7}" + "".join(f" {c:>10}" for c in cols))
    for source, size in by_input.most_common(args.top):
        print(f"  {source[:52]:52} {size:7}" +
              "".join(f" {sizes[(source, c)]:10}" for c in cols))
        if source in why:
            print(f"      taken for: {short(why[source])[:100]}")
    print()

    print(f"Largest {args.top} symbols (nm --size-sort on {os.path.basename(full)}):")
    for size, kind, name in symbols(full, args.top):
        print(f"  {size:7} {kind} {name[:110]}")
    print()

    listed = resources(exe)
    if listed:
        print(f"Resources (.rsrc, {rsrc} bytes: these and the directory that finds them):")
        for kind, name, size in listed:
            print(f"  {kind:12} {str(name):24} {size:7}")
        print(f"  {'directory':37} {rsrc - sum(size for _, _, size in listed):7}")
    if args.gate and total > GOAL_BYTES:
        print(f"\nsize_report: {exe} is {total} bytes, {total - GOAL_BYTES} over its goal of "
              f"{GOAL_BYTES}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
