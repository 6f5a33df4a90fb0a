#!/usr/bin/env python3
"""Checks how the program's folders include one another: no include climbs out of
its folder with "../", and no two folders depend on each other, directly or round
a circle. Prints the folder graph and exits 1 on any fault."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
folders = ["app", "catalogue", "history", "mpris", "platform", "player", "recording", "settings", "skins", "stations",
           "timers", "tray", "web", "windows"]
edges = {folder: set() for folder in folders}
faults = []
for folder in folders:
    for where, _, names in os.walk(os.path.join(root, folder)):
        for name in names:
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(where, name)
            with open(path, encoding="utf-8") as source:
                for included in re.findall(r'#include "([^"]+)"', source.read()):
                    if ".." in included.split("/"):
                        faults.append(f"{os.path.relpath(path, root)} climbs a floor: {included}")
                    target = included.split("/")[0]
                    if target in edges and target != folder:
                        edges[folder].add(target)


def find_cycle(start):
    stack = [(start, [start])]
    while stack:
        node, path = stack.pop()
        for nxt in sorted(edges[node]):
            if nxt == start:
                return path + [start]
            if nxt not in path:
                stack.append((nxt, path + [nxt]))
    return None


for folder in folders:
    cycle = find_cycle(folder)
    if cycle:
        faults.append("folders depend round a circle: " + " -> ".join(cycle))
        break
for folder in folders:
    print(f"{folder} -> {', '.join(sorted(edges[folder])) or '(nothing)'}")
for fault in faults:
    print("check-layers:", fault, file=sys.stderr)
sys.exit(1 if faults else 0)
