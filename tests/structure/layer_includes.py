#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Each file of the code includes only the layers its own layer may use. An include is resolved as the compiler
# resolves a quoted include: beside the including file first (where "../ui/qt/X.h" is found although the layer's
# include path does not hold the Qt side), then from the root. Prints every file and include that crosses a layer
# it may not, and fails on any.
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {'.h', '.hpp', '.cpp', '.cc'}
GAME_FOLDERS = {'arena', 'screens', 'victory', 'assets'}

# What each layer may include besides itself. The program (main.cpp and its start-up) puts the game on the Qt side.
MAY_USE = {
    'runtime core': set(),
    'Qt side': {'runtime core'},
    'virtual-time doubles': {'runtime core'},
    'game': {'runtime core'},
    'program': {'runtime core', 'Qt side', 'game'},
}


def layer_of(relative):
    """The layer of a path relative to the root, or None for the build's own guard headers."""
    parts = relative.parts
    if parts[0] == 'layers':
        return None
    if parts[0] in GAME_FOLDERS:
        return 'game'
    if parts[0] == 'ui' and len(parts) > 2:
        return {'qt': 'Qt side', 'virtual': 'virtual-time doubles'}.get(parts[1], 'runtime core')
    if parts[0] == 'ui':
        return 'runtime core'
    return 'program'


def resolve(path, name, root):
    """The file a quoted include names, as the compiler finds it, or None (a system or generated header)."""
    for candidate in (path.parent / name, root / name):
        if candidate.is_file():
            return candidate.resolve()
    return None


def crossings(root):
    """(file, include, its layer, the layer it reaches) for every include that crosses a layer it may not."""
    root = root.resolve()
    found = []
    for path in sorted(root.rglob('*')):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        own = layer_of(path.relative_to(root))
        if own is None:
            continue
        for name in INCLUDE.findall(path.read_text(encoding='utf-8', errors='replace')):
            target = resolve(path, name, root)
            if target is None or not target.is_relative_to(root):
                continue
            reached = layer_of(target.relative_to(root))
            if reached is not None and reached != own and reached not in MAY_USE[own]:
                found.append((path.relative_to(root).as_posix(), name, own, reached))
    return found


def main(argv):
    if len(argv) != 2:
        print(f'usage: {argv[0]} SOURCE_ROOT', file=sys.stderr)
        return 2
    found = crossings(Path(argv[1]))
    for file, name, own, reached in found:
        print(f'{Path(argv[1]) / file}: #include "{name}": the {own} does not include the {reached}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
