#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zandrel developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# No unit of the code depends on itself through others: a header and its source file are one unit, and a unit's
# dependencies are the units its files name in #include "..." lines. Prints every cycle found and fails on any.
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {'.h', '.hpp', '.cpp', '.cc'}
# The layers' folders under the source root, each an include root.
INCLUDE_ROOTS = ['runtime', 'qt', 'virtual', 'game']


def unit_of(path, root):
    return path.relative_to(root).with_suffix('').as_posix()


def dependencies(root):
    """Each unit with the set of units it includes, resolved beside the file first, then from each include root."""
    graph = {}
    for path in sorted(root.rglob('*')):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        unit = unit_of(path, root)
        graph.setdefault(unit, set())
        for name in INCLUDE.findall(path.read_text(encoding='utf-8', errors='replace')):
            for candidate in [path.parent / name] + [root / folder / name for folder in INCLUDE_ROOTS]:
                if candidate.is_file():
                    target = unit_of(candidate.resolve(), root.resolve())
                    if target != unit:
                        graph[unit].add(target)
                    break
    return graph


def strongly_connected(graph):
    """Tarjan's algorithm, iterative: the groups of units that reach each other."""
    index, low, on_stack, stack, groups = {}, {}, set(), [], []
    counter = 0
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is None:
                work.pop()
                if work:
                    low[work[-1][0]] = min(low[work[-1][0]], low[node])
                if low[node] == index[node]:
                    group = []
                    while True:
                        member = stack.pop()
                        on_stack.discard(member)
                        group.append(member)
                        if member == node:
                            break
                    groups.append(sorted(group))
                continue
            if child not in graph:
                continue
            if child not in index:
                index[child] = low[child] = counter
                counter += 1
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(graph[child]))))
            elif child in on_stack:
                low[node] = min(low[node], index[child])
    return groups


def one_cycle(graph, group):
    """A path through the group that comes back to its first unit, to show where the cycle runs."""
    members = set(group)
    start = group[0]
    path, seen = [start], {start}
    while True:
        nexts = sorted(n for n in graph[path[-1]] if n in members)
        if start in nexts and len(path) > 1:
            return path + [start]
        fresh = [n for n in nexts if n not in seen]
        step = fresh[0] if fresh else nexts[0]
        if step in seen:
            return path[path.index(step):] + [step]
        path.append(step)
        seen.add(step)


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else 'src')
    graph = dependencies(root)
    cycles = [group for group in strongly_connected(graph) if len(group) > 1]
    for group in cycles:
        print(f'cycle among {", ".join(group)}: ' + ' -> '.join(one_cycle(graph, group)))
    print(f'{len(graph)} units, {sum(map(len, graph.values()))} dependencies, {len(cycles)} cycles')
    return 1 if cycles else 0


if __name__ == '__main__':
    sys.exit(main())
