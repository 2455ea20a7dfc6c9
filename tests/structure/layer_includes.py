#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Each file of the code includes only the layers its own layer may use. Each layer is a folder of the source root
# and that folder is its include root (runtime/ holds runtime/ and picturefiles/, qtview/ holds qtview/, doubles/
# holds doubles/, game/ holds arena/ and the others); main.cpp and its start-up, at the source root, are the program.
# A quoted include is resolved as the compiler resolves it: beside the including file first (where
# "../../qtview/qtview/X.h" is found although the layer's include path does not hold the Qt side), then from each
# include root. The runtime core and the game
# include no Qt Widgets header either: without Widgets linked <QWidget> is not found, but Qt's base include folder,
# on every Qt path, holds <QtWidgets/QWidget>. Prints every file and include that crosses a layer it may not, and
# fails on any.
# Usage: layer_includes.py [--qt-widgets DIR] [--probe PLACE FILE] SOURCE_ROOT
#   --qt-widgets: Qt Widgets' own include folder, whose headers ("QWidget", "qwidget.h") are refused by bare name too
#   --probe: check FILE alone, as if it lay at PLACE under the source root (the structure tests' probes)
import argparse
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)
SOURCE_SUFFIXES = {'.h', '.hpp', '.cpp', '.cc'}
# Each layer's folder under the source root, its include root.
LAYER_ROOTS = {'runtime': 'runtime core', 'qtview': 'Qt side', 'doubles': 'virtual-time doubles', 'game': 'game'}

# What each layer may include besides itself. The program (main.cpp and its start-up) puts the game on the Qt side.
MAY_USE = {
    'runtime core': set(),
    'Qt side': {'runtime core'},
    'virtual-time doubles': {'runtime core'},
    'game': {'runtime core'},
    'program': {'runtime core', 'Qt side', 'game'},
}
WITHOUT_WIDGETS = {'runtime core', 'game'}


def layer_of(relative):
    """The layer of a path relative to the source root."""
    return LAYER_ROOTS.get(relative.parts[0], 'program') if len(relative.parts) > 1 else 'program'


def resolve(place, name, root):
    """The file a quoted include names, as the compiler finds it, or None (a system or generated header)."""
    for candidate in [place.parent / name] + [root / folder / name for folder in LAYER_ROOTS]:
        if candidate.is_file():
            return candidate.resolve()
    return None


def is_widgets_header(name, widgets):
    """Whether an include names a header of Qt Widgets: <QtWidgets/...>, or a header of its own include folder."""
    return Path(name).parts[0] == 'QtWidgets' or (widgets is not None and (widgets / name).is_file())


def file_crossings(place, text, root, widgets):
    """(include, the layer it reaches) for every include of a file at place that its layer may not make."""
    own = layer_of(place.relative_to(root))
    found = []
    for quoted, angled in INCLUDE.findall(text):
        name = quoted or angled
        target = resolve(place, name, root) if quoted else None
        if target is not None and target.is_relative_to(root):
            reached = layer_of(target.relative_to(root))
            if reached != own and reached not in MAY_USE[own]:
                found.append((name, reached))
        elif own in WITHOUT_WIDGETS and is_widgets_header(name, widgets):
            found.append((name, 'Qt Widgets'))
    return found


def crossings(root, widgets=None, probe=None):
    """(file, include, its layer, the layer it reaches) for every include that crosses a layer it may not; with a
    probe (its place under the root, its file), for that one file only."""
    root = root.resolve()
    if probe is not None:
        files = [(root / probe[0], Path(probe[1]))]
    else:
        files = [(path, path) for path in sorted(root.rglob('*'))
                 if path.suffix in SOURCE_SUFFIXES and path.is_file()]
    found = []
    for place, path in files:
        text = path.read_text(encoding='utf-8', errors='replace')
        own = layer_of(place.relative_to(root))
        found += [(place.relative_to(root).as_posix(), name, own, reached)
                  for name, reached in file_crossings(place, text, root, widgets)]
    return found


def main(argv):
    parser = argparse.ArgumentParser(description='Check that each layer includes only what it may.')
    parser.add_argument('--qt-widgets', type=Path, help="Qt Widgets' own include folder")
    parser.add_argument('--probe', nargs=2, metavar=('PLACE', 'FILE'), help='check FILE as if it lay at PLACE')
    parser.add_argument('root', type=Path, metavar='SOURCE_ROOT')
    args = parser.parse_args(argv[1:])
    found = crossings(args.root, args.qt_widgets, args.probe)
    for file, name, own, reached in found:
        if reached == 'Qt Widgets':
            print(f'{args.root / file}: #include <{name}>: the {own} does not include Qt Widgets')
        else:
            print(f'{args.root / file}: #include "{name}": the {own} does not include the {reached}')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
