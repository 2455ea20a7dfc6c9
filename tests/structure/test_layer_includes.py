#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The layer check finds an include that crosses layers however its path is written, beside the file or from an
# include root, finds a Qt Widgets header in the runtime core and the game however it is named, and lets every
# allowed one pass.
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from layer_includes import crossings  # noqa: E402

HEADERS = ['runtime/runtime/Form.h', 'qtview/qtview/PixelGeometry.h', 'doubles/doubles/VirtualTime.h', 'game/arena/Arena.h',
           'game/victory/Victory.h']
# Qt Widgets' own include folder, as Qt installs it.
WIDGETS_HEADERS = ['QWidget', 'QApplication', 'qwidget.h']


class LayerIncludes(unittest.TestCase):
    def crossings_of(self, source, line):
        """The crossings found in a tree of the given headers plus one source file with the given include line and
        an include of Qt Core."""
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / 'src'
            widgets = Path(folder) / 'qt6' / 'QtWidgets'
            for header in HEADERS:
                (root / header).parent.mkdir(parents=True, exist_ok=True)
                (root / header).write_text('#pragma once\n')
            widgets.mkdir(parents=True)
            for header in WIDGETS_HEADERS:
                (widgets / header).write_text('#pragma once\n')
            (root / source).parent.mkdir(parents=True, exist_ok=True)
            (root / source).write_text(f'{line}\n#include <QString>\n')
            return [(file, name, reached) for file, name, _, reached in crossings(root, widgets)]

    def test_refused_whatever_the_path(self):
        cases = [
            ('game/arena/Probe.cpp', 'qtview/PixelGeometry.h', 'Qt side'),
            ('game/arena/Probe.cpp', '../../qtview/qtview/PixelGeometry.h', 'Qt side'),
            ('game/screens/Probe.h', '../../doubles/doubles/VirtualTime.h', 'virtual-time doubles'),
            ('qtview/qtview/Probe.cpp', '../../game/arena/Arena.h', 'game'),
            ('qtview/qtview/Probe.cpp', 'arena/Arena.h', 'game'),
            ('runtime/runtime/Probe.cpp', 'qtview/PixelGeometry.h', 'Qt side'),
            ('runtime/runtime/Probe.cpp', '../../qtview/qtview/PixelGeometry.h', 'Qt side'),
            ('runtime/runtime/Probe.cpp', '../../doubles/doubles/VirtualTime.h', 'virtual-time doubles'),
            ('runtime/runtime/Probe.cpp', '../../game/victory/Victory.h', 'game'),
            ('doubles/doubles/Probe.cpp', '../../qtview/qtview/PixelGeometry.h', 'Qt side'),
            ('doubles/doubles/Probe.cpp', 'qtview/PixelGeometry.h', 'Qt side'),
            ('main.cpp', 'doubles/VirtualTime.h', 'virtual-time doubles'),
        ]
        for source, include, reached in cases:
            with self.subTest(source=source, include=include):
                self.assertEqual(self.crossings_of(source, f'#include "{include}"'), [(source, include, reached)])

    def test_allowed_includes_pass(self):
        cases = [
            ('game/arena/Probe.cpp', '../victory/Victory.h'),
            ('game/arena/Probe.cpp', 'victory/Victory.h'),
            ('game/arena/Probe.cpp', 'runtime/Form.h'),
            ('game/arena/Probe.cpp', 'Arena.h'),
            ('qtview/qtview/Probe.cpp', 'PixelGeometry.h'),
            ('qtview/qtview/Probe.cpp', 'runtime/Form.h'),
            ('qtview/qtview/Probe.cpp', '../../runtime/runtime/Form.h'),
            ('doubles/doubles/Probe.cpp', 'runtime/Form.h'),
            ('runtime/runtime/Probe.cpp', 'Form.h'),
            ('main.cpp', 'qtview/PixelGeometry.h'),
            ('main.cpp', 'arena/Arena.h'),
            ('main.cpp', 'BuildInfo.h'),
        ]
        for source, include in cases:
            with self.subTest(source=source, include=include):
                self.assertEqual(self.crossings_of(source, f'#include "{include}"'), [])

    def test_widgets_refused_in_the_runtime_core_and_the_game(self):
        cases = [
            ('game/arena/Probe.cpp', '<QtWidgets/QWidget>', 'QtWidgets/QWidget'),
            ('game/arena/Probe.cpp', '<QWidget>', 'QWidget'),
            ('game/victory/Probe.h', '"QtWidgets/QApplication"', 'QtWidgets/QApplication'),
            ('game/screens/Probe.cpp', '<QtWidgets/private/qwidget_p.h>', 'QtWidgets/private/qwidget_p.h'),
            ('runtime/runtime/Probe.cpp', '<QApplication>', 'QApplication'),
            ('runtime/runtime/Probe.cpp', '<qwidget.h>', 'qwidget.h'),
            ('runtime/runtime/Probe.cpp', '<QtWidgets>', 'QtWidgets'),
        ]
        for source, line, name in cases:
            with self.subTest(source=source, include=line):
                self.assertEqual(self.crossings_of(source, f'#include {line}'), [(source, name, 'Qt Widgets')])

    def test_widgets_allowed_in_the_qt_side_and_the_program(self):
        cases = [
            ('qtview/qtview/Probe.cpp', '<QtWidgets/QWidget>'),
            ('qtview/qtview/Probe.cpp', '<QWidget>'),
            ('main.cpp', '<QApplication>'),
            ('StartUp.cpp', '<QtWidgets/QApplication>'),
            ('game/arena/Probe.cpp', '<QtGui/QImage>'),
            ('runtime/runtime/Probe.cpp', '<QImage>'),
        ]
        for source, line in cases:
            with self.subTest(source=source, include=line):
                self.assertEqual(self.crossings_of(source, f'#include {line}'), [])


if __name__ == '__main__':
    unittest.main()
