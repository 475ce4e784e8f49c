#!/usr/bin/env python3
"""Checks the libraries of src/ against the layer order in CONTRIBUTING.md.

For every library (one folder of src/ with its CMakeLists.txt) it compares three things:
  - the libraries it links (the norvane_* names in its DEPS, or in target_link_libraries);
  - the libraries whose headers its files include, directly or through a header they include;
  - the libraries the layer order allows it to link.
It fails when a library includes a header of a library it does not link, links a library whose
headers it does not include, links a library the order does not allow, or includes another
library's internal/ header. The build refuses the first and the last as well (each library sees
only the headers of what it links); this check says why, and checks the order.

Usage: scripts/check-layers.py [repository folder]
"""

import os
import re
import sys

TOP = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SRC = os.path.join(TOP, "src")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def fail_with(errors):
    for e in errors:
        print("check-layers: " + e, file=sys.stderr)
    sys.exit(1 if errors else 0)


def layer_order():
    """The block after the line 'Layer order' in CONTRIBUTING.md: `folder: allowed folders`, each
    line naming only folders of the lines above it."""
    text = open(os.path.join(TOP, "CONTRIBUTING.md"), encoding="utf-8").read()
    m = re.search(r"<!-- layer order -->\s*```[a-z]*\n(.*?)```", text, re.S)
    if not m:
        fail_with(["CONTRIBUTING.md has no layer order block (<!-- layer order --> and a fenced block)"])
    order = {}
    errors = []
    for line in m.group(1).splitlines():
        line = line.split("#")[0].strip()
        if not line:
            continue
        folder, _, allowed = line.partition(":")
        folder = folder.strip()
        allowed = allowed.split()
        for a in allowed:
            if a not in order:
                errors.append(f"layer order: {folder} may link {a}, which is not above it")
        order[folder] = set(allowed)
    return order, errors


def libraries():
    """folder -> (library name, set of linked norvane_* names) from src/**/CMakeLists.txt."""
    libs = {}
    for root, _, files in os.walk(SRC):
        if "CMakeLists.txt" not in files:
            continue
        folder = os.path.relpath(root, SRC)
        if folder == ".":
            continue
        text = open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8").read()
        text = re.sub(r"#.*", "", text)
        m = re.search(r"norvane_library\(\s*(\w+)(.*?)\)", text, re.S)
        if m:
            name = m.group(1)
            deps = m.group(2).split("DEPS", 1)[1] if "DEPS" in m.group(2) else ""
            links = set(re.findall(r"\bnorvane_\w+", deps))
        else:
            name = None
            links = set()
        for t in re.finditer(r"target_link_libraries\(\s*([\w-]+)(.*?)\)", text, re.S):
            links |= set(re.findall(r"\bnorvane_\w+", t.group(2)))
            name = name or t.group(1)
        links.discard(name)
        libs[folder] = (name, links)
    return libs


def owner(header, folders):
    folder = os.path.dirname(header)
    if folder.endswith("/internal"):
        folder = folder[: -len("/internal")]
    return folder if folder in folders else None


def main():
    order, errors = layer_order()
    libs = libraries()
    folders = set(libs)
    by_name = {name: folder for folder, (name, _) in libs.items()}
    for folder in sorted(folders - set(order)):
        errors.append(f"src/{folder} is not in the layer order of CONTRIBUTING.md")

    includes_cache = {}

    def includes_of(path):
        if path not in includes_cache:
            try:
                includes_cache[path] = INCLUDE.findall(open(path, encoding="utf-8").read())
            except FileNotFoundError:
                includes_cache[path] = []
        return includes_cache[path]

    for folder in sorted(folders):
        name, links = libs[folder]
        linked = {by_name.get(l) for l in links}
        if None in linked:
            errors.append(f"{name} links an unknown library: {sorted(l for l in links if l not in by_name)}")
            linked.discard(None)
        # Every header the folder's files reach, with the file that first included it.
        reached = {}
        files = []
        for sub in (folder, folder + "/internal"):
            d = os.path.join(SRC, sub)
            if os.path.isdir(d):
                files += [os.path.join(sub, f) for f in sorted(os.listdir(d)) if f.endswith((".h", ".cpp"))]
        todo = [(f, f) for f in files]
        while todo:
            path, via = todo.pop()
            for inc in includes_of(os.path.join(SRC, path)):
                lib = owner(inc, folders)
                if lib is None or inc in reached:
                    continue
                reached[inc] = (via, path)
                if lib == folder:
                    continue
                if "/internal/" in inc and path.startswith(folder + "/"):
                    errors.append(f"src/{path} includes {inc}, an internal header of src/{lib}")
                todo.append((inc, via))
        needed = {}
        for inc, (via, path) in sorted(reached.items()):
            lib = owner(inc, folders)
            if lib != folder:
                needed.setdefault(lib, (inc, via, path))
        for lib in sorted(set(needed) - linked):
            inc, via, path = needed[lib]
            through = "" if path == via else f" (through {path})"
            errors.append(f"src/{via} includes {inc}{through}, but {name} does not link {libs[lib][0]}")
        for lib in sorted(linked - set(needed)):
            errors.append(f"{name} links {libs[lib][0]} but includes none of its headers")
        for lib in sorted(linked - order.get(folder, set())):
            errors.append(f"{name} (src/{folder}) links {libs[lib][0]} (src/{lib}), "
                          "which the layer order in CONTRIBUTING.md does not allow")
    fail_with(errors)


if __name__ == "__main__":
    main()
