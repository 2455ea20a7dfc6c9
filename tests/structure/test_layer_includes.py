#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The layer check finds an include that crosses layers however its path is written, beside the file or from the
# root, and lets every allowed one pass.
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from layer_includes import crossings  # noqa: E402

HEADERS = ['ui/Form.h', 'ui/qt/PixelGeometry.h', 'ui/virtual/VirtualTime.h', 'arena/Arena.h', 'victory/Victory.h',
           'layers/game/QtWidgets/qtwidgetsglobal.h']


class LayerIncludes(unittest.TestCase):
    def crossings_of(self, source, include):
        """The crossings found in a tree of the given headers plus one source file with one include."""
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder)
            for header in HEADERS:
                (root / header).parent.mkdir(parents=True, exist_ok=True)
                (root / header).write_text('#pragma once\n')
            (root / source).parent.mkdir(parents=True, exist_ok=True)
            (root / source).write_text(f'#include "{include}"\n#include <QWidget>\n')
            return [(file, name, reached) for file, name, _, reached in crossings(root)]

    def test_refused_whatever_the_path(self):
        cases = [
            ('arena/Probe.cpp', 'ui/qt/PixelGeometry.h', 'Qt side'),
            ('arena/Probe.cpp', '../ui/qt/PixelGeometry.h', 'Qt side'),
            ('screens/Probe.h', '../ui/virtual/VirtualTime.h', 'virtual-time doubles'),
            ('ui/qt/Probe.cpp', '../../arena/Arena.h', 'game'),
            ('ui/Probe.cpp', 'qt/PixelGeometry.h', 'Qt side'),
            ('ui/Probe.cpp', 'virtual/VirtualTime.h', 'virtual-time doubles'),
            ('ui/Probe.cpp', '../victory/Victory.h', 'game'),
            ('ui/virtual/Probe.cpp', '../qt/PixelGeometry.h', 'Qt side'),
            ('main.cpp', 'ui/virtual/VirtualTime.h', 'virtual-time doubles'),
        ]
        for source, include, reached in cases:
            with self.subTest(source=source, include=include):
                self.assertEqual(self.crossings_of(source, include), [(source, include, reached)])

    def test_allowed_includes_pass(self):
        cases = [
            ('arena/Probe.cpp', '../victory/Victory.h'),
            ('arena/Probe.cpp', 'ui/Form.h'),
            ('arena/Probe.cpp', 'Arena.h'),
            ('ui/qt/Probe.cpp', 'PixelGeometry.h'),
            ('ui/qt/Probe.cpp', '../Form.h'),
            ('ui/virtual/Probe.cpp', 'ui/Form.h'),
            ('ui/Probe.cpp', 'Form.h'),
            ('main.cpp', 'ui/qt/PixelGeometry.h'),
            ('main.cpp', 'arena/Arena.h'),
            ('main.cpp', 'BuildInfo.h'),
            ('layers/game/QtWidgets/Probe.h', '../../../ui/qt/PixelGeometry.h'),
        ]
        for source, include in cases:
            with self.subTest(source=source, include=include):
                self.assertEqual(self.crossings_of(source, include), [])


if __name__ == '__main__':
    unittest.main()
