#!/usr/bin/env python3
"""Checks the house's layout from its includes and its CMake files.

  - a file includes headers of its own room and of the rooms it may use, never of one above;
  - inside a room no two modules (a header with its source) include each other, directly or in
    a loop;
  - each program stands in a folder of its own, and no room that others use holds a program.

Usage: scripts/check_includes.py [SOURCE_DIR]. Prints each fault and exits 1 when there is one.
Tests, benches and fuzz targets stand outside the rooms and may include any of them.
"""

import os
import re
import sys

# Each room and the rooms it may use.
ROOMS = {
    "platform": set(),
    "platform/wine": {"platform"},
    "platform/gui": {"platform"},
    "core": {"platform", "platform/wine"},
    "helpviewer": {"platform", "platform/gui"},
    "qilmsgbox": {"platform", "platform/gui"},
    "launcher": {"core", "platform", "platform/wine"},
    "manager": {"core", "platform", "platform/wine", "platform/gui"},
    "editor": {"manager", "core", "platform", "platform/wine", "platform/gui"},
    "quilldesk": {"editor", "manager", "core", "platform", "platform/wine", "platform/gui"},
}

# Each program and the folder it stands in.
PROGRAMS = {
    "Quilldesk": "quilldesk",
    "Quillstart": "launcher",
    "QilHelp": "helpviewer",
    "qilmsgbox": "qilmsgbox",
}

SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
EXECUTABLE = re.compile(r"add_executable\(\s*([A-Za-z0-9_]+)")


def room_of(path):
    """The room of a path relative to the source folder, or None outside the rooms."""
    folder = os.path.dirname(path)
    return folder if folder in ROOMS else None


def module_of(path):
    return os.path.splitext(path)[0]


def source_files(root):
    for room in ROOMS:
        folder = os.path.join(root, room)
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(room, name)


def resolve(root, includer, included):
    """The included header relative to the source folder: beside the includer, else from the
    root; None for a header that is not ours."""
    for candidate in (os.path.join(os.path.dirname(includer), included), included):
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def includes(root):
    """Each of our files with the headers of ours it includes."""
    found = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            text = source.read()
        headers = [resolve(root, path, name) for name in INCLUDE.findall(text)]
        found[path] = [header for header in headers if header is not None]
    return found


def upward_includes(found):
    faults = []
    for path, headers in found.items():
        room = room_of(path)
        for header in headers:
            target = room_of(header)
            if target is None:
                faults.append(f"{path} includes {header}, which stands in no room")
            elif target != room and target not in ROOMS[room]:
                faults.append(f"{path} ({room}) includes {header} ({target}), which it may not use")
    return faults


def cycles(found):
    """The groups of modules of one room that include one another, found as strongly connected
    components (Tarjan)."""
    edges = {}
    for path, headers in found.items():
        module = module_of(path)
        edges.setdefault(module, set())
        for header in headers:
            target = module_of(header)
            if target != module and room_of(header) == room_of(path):
                edges[module].add(target)
                edges.setdefault(target, set())

    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(module):
        index[module] = low[module] = len(index)
        stack.append(module)
        on_stack.add(module)
        for target in sorted(edges[module]):
            if target not in index:
                visit(target)
                low[module] = min(low[module], low[target])
            elif target in on_stack:
                low[module] = min(low[module], index[target])
        if low[module] == index[module]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == module:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for module in sorted(edges):
        if module not in index:
            visit(module)
    return [f"these include one another: {', '.join(group)}" for group in groups]


def executables(root):
    """Each executable that a room's CMake file adds, with its folder."""
    found = {}
    for room in ROOMS:
        lists = os.path.join(root, room, "CMakeLists.txt")
        if os.path.isfile(lists):
            with open(lists, encoding="utf-8") as text:
                for name in EXECUTABLE.findall(text.read()):
                    found[name] = room
    return found


def program_folders(root):
    faults = []
    found = executables(root)
    for program, folder in PROGRAMS.items():
        if found.get(program) != folder:
            faults.append(f"{program} stands in {found.get(program, 'no room')}, not in {folder}/")
    used = set().union(*ROOMS.values())
    for name, room in sorted(found.items()):
        if room in used:
            faults.append(f"{room}/, which other rooms use, holds the program {name}")
    folders = [found.get(program) for program in PROGRAMS]
    for folder in set(folders):
        if folder is not None and folders.count(folder) > 1:
            faults.append(f"{folder}/ holds more than one program")
    return faults


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), ".."))
    found = includes(root)
    faults = upward_includes(found) + cycles(found) + program_folders(root)
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(found)} files in {len(ROOMS)} rooms: every include runs down, no loop inside a "
          f"room, each of {len(PROGRAMS)} programs in a folder of its own")
    return 0


if __name__ == "__main__":
    sys.exit(main())
