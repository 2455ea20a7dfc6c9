#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The function length check counts a function from its signature to its closing brace, whatever braces, strings and
# comments stand between, and counts nothing else: data tables, classes and namespaces are not functions.
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from function_length import long_functions  # noqa: E402


def body(lines):
    """Statements filling the given number of lines."""
    return ''.join(f'    total += {i};\n' for i in range(lines))


def function(signature, lines, opening='{'):
    """A function of exactly the given number of lines, counted from the signature's line to the closing brace."""
    return f'{signature}\n{opening}\n{body(lines - 3)}}}\n'


class FunctionLength(unittest.TestCase):
    def lengths(self, source, limit=60):
        return [(last - first + 1, name) for first, last, name in long_functions(source, limit)]

    def test_the_limit_is_inclusive(self):
        for lines, expected in [(60, []), (61, [(61, 'step')])]:
            with self.subTest(lines=lines):
                self.assertEqual(self.lengths(function('int step(int total)', lines)), expected)

    def test_what_stands_inside_a_function(self):
        # Each filler would end or open a function early to a checker that counted its braces.
        fillers = {
            'braces in strings': '    const char *s = "}}}";\n    const char c = \'}\';\n',
            'braces in comments': '    // }\n    /* } } */\n',
            'a raw string': '    auto r = R"x(})" )x";\n',
            'a lambda and a local struct': '    auto f = [] { return 1; };\n    struct Local { int x; };\n',
            'a brace in a directive': '#define CLOSE }\n',
        }
        for what, filler in fillers.items():
            with self.subTest(what=what):
                source = f'int step(int total)\n{{\n{filler}{body(61 - 3 - filler.count(chr(10)))}}}\n'
                self.assertEqual(self.lengths(source), [(61, 'step')])

    def test_a_constructor_counts_from_its_signature_over_its_initialisers(self):
        # The braces of a base's argument and of a member's initialiser belong to the constructor's head.
        source = ('Form2::Form2(Program &program)\n'
                  '    : Form(program, {QStringLiteral("Options"), 4680, 2685}),\n'
                  '      cmdExit{*this, {3600, 2160}},\n'
                  '      m_list{}\n'
                  + function('', 58, opening='{').lstrip('\n'))
        self.assertEqual(self.lengths(source), [(61, 'Form2::Form2')])

    def test_functions_inside_classes_and_namespaces(self):
        source = ('namespace ui {\ntemplate <class T, int N = 3>\nclass Holder : public Base\n{\n'
                  'public:\n' + function('    T take(int total) const', 61) + '\nprivate:\n    int m_x{0};\n};\n}\n')
        self.assertEqual(self.lengths(source), [(61, 'take')])

    def test_a_template_and_an_operator_are_functions(self):
        # The template line is the signature's first.
        for signature, name, lines in [('template <typename T = int>\nT sum(T total)', 'sum', 62),
                                       ('Point &Point::operator+=(const Point &total)', 'Point::operator+=', 61),
                                       ('bool Less::operator()(int total) const', 'Less::operator()', 61)]:
            with self.subTest(name=name):
                self.assertEqual(self.lengths(function(signature, 61)), [(lines, name)])

    def test_data_is_no_function(self):
        rows = ''.join(f'    {{{i}, QStringLiteral("row {i}"), std::size(names)}},\n' for i in range(80))
        for what, source in {
            'a table': f'const Row rows[] = {{\n{rows}}};\n',
            'a braced variable': f'const std::vector<Row> rows{{\n{rows}}};\n',
            'a class': 'struct Rows\n{\n' + ''.join(f'    int row{i} = 0;\n' for i in range(80)) + '};\n',
        }.items():
            with self.subTest(what=what):
                self.assertEqual(self.lengths(source), [])


if __name__ == '__main__':
    unittest.main()
