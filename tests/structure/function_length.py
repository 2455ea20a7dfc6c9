#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# No function in the code is longer than 60 lines, counted from the first line of its signature (constructor
# initialisers included) to its closing brace. Prints every longer function with its place and fails on any.
# Usage: function_length.py [--limit N] DIR...
import argparse
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {'.h', '.hpp', '.cpp', '.cc'}
SCOPE_KEYWORDS = re.compile(r'\b(namespace|class|struct|union|enum)\b|\bextern\s+"')
IDENTIFIER_END = re.compile(r'[A-Za-z0-9_>]$')
RAW_STRING = re.compile(r'(?:u8|[uUL])?R"')
# What may stand before a signature in a class without being part of it: access labels and bare macros (Q_OBJECT).
PREAMBLE = re.compile(r'\s*(?:(?:public|protected|private|signals|Q_SIGNALS)(?:\s+(?:slots|Q_SLOTS))?\s*:(?!:)'
                      r'|[A-Z][A-Z0-9_]+\b(?!\s*\())')
NAME = re.compile(r'((?:\w+::)*(?:operator\s*(?:\(\)|[^\s(]+)|~?\w+))\s*\(')
TEMPLATE = re.compile(r'\btemplate\s*<')
OPERATOR = re.compile(r'\boperator\s*[^\w\s]+')


def blank_out(text):
    """The text with comments, string and character literals and preprocessor lines turned to blanks; every
    newline stays, so positions keep their line numbers. String literals keep their quotes, so `extern "C"` reads."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == '#':
            # a directive runs to the end of its line, and on past every line that ends in a backslash
            while i < n and text[i] != '\n':
                if text[i] == '\\' and i + 1 < n and text[i + 1] == '\n':
                    out.append(' \n')
                    i += 2
                    continue
                out.append(' ')
                i += 1
            continue
        if c == '\n':
            out.append(c)
            line_start = True
            i += 1
            continue
        if c in ' \t':
            out.append(c)
            i += 1
            continue
        line_start = False
        if text.startswith('//', i):
            while i < n and text[i] != '\n':
                out.append(' ')
                i += 1
        elif text.startswith('/*', i):
            end = text.find('*/', i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:end]))
            i = end
        elif RAW_STRING.match(text, i) and (i == 0 or not re.match(r'\w', text[i - 1])):
            opening = RAW_STRING.match(text, i).end()
            delimiter = text[opening:text.find('(', opening)]
            end = text.find(')' + delimiter + '"', opening)
            end = n if end < 0 else end + len(delimiter) + 2
            out.append(text[i:opening] + re.sub(r'[^\n]', ' ', text[opening:end - 1]) + '"')
            i = end
        elif c in '"\'':
            if c == "'" and i > 0 and re.match(r'[0-9A-Fa-f]', text[i - 1]) and re.match(r'[0-9A-Fa-f]', text[i + 1:i + 2]):
                out.append(' ')  # a digit separator, as in 1'000
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(c + ' ' * (j - i - 1) + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def top_level(head, opening='(', closing=')'):
    """The head with everything inside brackets of the given kind removed."""
    depth, kept = 0, []
    for c in head:
        if c == opening:
            depth += 1
        elif c == closing:
            depth = max(0, depth - 1)
        elif depth == 0:
            kept.append(c)
    return ''.join(kept)


def end_of_first_group(head):
    """Where the first parenthesised group of the head (a function's parameters) ends."""
    depth = 0
    for i, c in enumerate(head):
        if c == '(':
            depth += 1
        elif c == ')':
            depth -= 1
            if depth == 0:
                return i + 1
    return len(head)


def without_template_parameters(head):
    """The head without its template <...> parameter lists, whose `class` and `=` say nothing of what follows."""
    while match := TEMPLATE.search(head):
        start, opening = match.start(), match.end() - 1
        depth, end = 0, len(head)
        for i in range(opening, len(head)):
            depth += {'<': 1, '>': -1}.get(head[i], 0)
            if depth == 0:
                end = i + 1
                break
        head = head[:start] + head[end:]
    return head


def signature_start(head):
    """Where the signature in the head starts, past blanks, access labels and bare macros."""
    position = 0
    while match := PREAMBLE.match(head, position):
        position = match.end()
    return position + len(head[position:]) - len(head[position:].lstrip())


def opens_function(head):
    """What a brace at namespace or class scope opens, given the head before it: 'body' (a function's),
    'initialiser' (a member's braces in a constructor's initialiser list), 'scope' (namespace, class) or 'data'."""
    head = without_template_parameters(head)
    flat = OPERATOR.sub('operator', top_level(head))
    if SCOPE_KEYWORDS.search(flat):
        return 'scope'
    if re.search(r'=\s*\[', flat):
        return 'body'  # a lambda held in a variable
    if '(' not in head or re.search(r'(^|[^=!<>])=($|[^=])', flat):
        return 'data'
    if head.count('(') > head.count(')'):
        return 'data'  # a braced argument, as in Base(x, {1, 2})
    after_parameters = head[end_of_first_group(head):]
    in_initialisers = re.search(r'(^|[^:]):($|[^:])', top_level(top_level(after_parameters), '{', '}'))
    stripped = head.rstrip()
    if in_initialisers and IDENTIFIER_END.search(stripped) and not re.search(
            r'\b(const|override|final|noexcept|mutable)$', stripped):
        return 'initialiser'
    return 'body'


def long_functions(source, limit):
    """Each function in the source text longer than the limit, as (first line, last line, name)."""
    text = blank_out(source)
    found = []
    # One entry for each open brace: its kind ('scope', 'data', 'initialiser', 'body' or 'inner', a brace inside
    # any of the last three) and, for a body, where its head starts.
    stack = []
    head_start = 0
    for i, c in enumerate(text):
        enclosed = bool(stack) and stack[-1][0] != 'scope'
        if c == '{':
            if enclosed:
                stack.append(('inner', 0))
                continue
            kind = opens_function(text[head_start:i])
            stack.append((kind, head_start))
            if kind == 'scope':
                head_start = i + 1
        elif c == '}' and stack:
            kind, start = stack.pop()
            if kind == 'body':
                head = text[start:i]
                first = text.count('\n', 0, start + signature_start(head)) + 1
                last = text.count('\n', 0, i) + 1
                if last - first + 1 > limit:
                    names = NAME.findall(top_level(head, '{', '}'))
                    found.append((first, last, names[0] if names else '(lambda)'))
            if kind in ('body', 'scope'):
                head_start = i + 1
        elif c == ';' and not enclosed:
            head_start = i + 1
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--limit', type=int, default=60)
    parser.add_argument('roots', nargs='*', default=['src'])
    args = parser.parse_args()
    count, failures = 0, 0
    for root in map(Path, args.roots):
        files = [root] if root.is_file() else sorted(root.rglob('*'))
        for path in files:
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            count += 1
            for first, last, name in long_functions(path.read_text(encoding='utf-8', errors='replace'), args.limit):
                failures += 1
                print(f'{path}:{first}: {name} is {last - first + 1} lines, more than {args.limit}')
    print(f'{count} files, {failures} functions longer than {args.limit} lines')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
