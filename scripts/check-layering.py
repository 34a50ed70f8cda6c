#!/usr/bin/env python3
"""Checks that includes and links follow the layering, reading every target from CMake itself.

Usage: scripts/check-layering.py BUILD_DIR

BUILD_DIR must have been configured with a CMake File API query for codemodel-v2 and with
--graphviz=BUILD_DIR/links.dot (scripts/check.sh does both). Each target's sources come from the
File API's reply and its links from the graph, so the check follows the CMake files as they are,
never a copy of them. A header belongs to the target whose folder holds it; where one folder holds
several targets, to the one that compiles the header's same-named .cpp, else to the lowest library
there (the one the others link).

The rules:
  - a file of a target includes only headers of that target and of the libraries it links,
    directly or through others;
  - nothing under src/engine includes anything outside src/engine;
  - src/data/nrbf includes, of the engine, engine/core/Result.h and nothing else;
  - an engine library links no library outside the engine;
  - no library links decant_game (programs and tests may);
  - no two libraries link each other, through others or not;
  - the rules, the level data, the level tool and the solver link no window, GL or input library,
    and the solver, its tests and its benchmark no picture library either (HEADLESS below).
Every violation is printed as file:line: message; the exit status is 1 when there is one.
"""

import glob
import json
import os
import re
import sys
from collections import deque

LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
HEADER_SUFFIXES = (".h", ".hpp", ".hh", ".inl")
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
SCANNED_FOLDERS = ("src", "tools", "tests", "bench")
ENGINE_FOLDER = "src/engine"
NRBF_FOLDER = "src/data/nrbf"
NRBF_ENGINE_HEADERS = {"src/engine/core/Result.h"}
GAME_LIBRARY = "decant_game"
# Targets that must run without a window, and what they must never link, directly or through
# others: the offline tools and the solver's tests run where there is no display.
WINDOW_AND_GL = {"engine_render", "engine_runtime", "engine_input", "PkgConfig::SDL2", "PkgConfig::GLESV2"}
PICTURES = {"engine_image", "PNG::PNG"}
HEADLESS = {
    "decant_core": WINDOW_AND_GL | PICTURES,
    "decant_levels_solver": WINDOW_AND_GL | PICTURES,
    "decant_levels_solver_tests": WINDOW_AND_GL | PICTURES,
    "bench_solver": WINDOW_AND_GL | PICTURES,
    "decant_level_data": WINDOW_AND_GL | PICTURES,
    "decant_levels_tool": WINDOW_AND_GL,
    "decant-levels": WINDOW_AND_GL,
}
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
GRAPH_EDGE = re.compile(r'^\s*"node\d+"\s*->\s*"node\d+".*//\s*(\S+)\s*->\s*(\S+)\s*$')


class Target:
    def __init__(self, name, kind, folder, sources, include_dirs, link_sites):
        self.name = name
        self.kind = kind
        self.folder = folder  # where its CMakeLists.txt is, relative to the source root
        self.sources = sources  # relative paths of the files it compiles
        self.include_dirs = include_dirs  # absolute paths inside the source tree
        self.link_sites = link_sites  # target it links -> "file:line" of the link, where CMake says
        self.site = f"{folder}/CMakeLists.txt"  # where it is defined, as file:line once known
        self.direct = set()  # the targets its own target_link_libraries() name
        self.link_deps = set()  # every target it links, directly or through others
        self.all_links = set()  # the same, with the imported and outside libraries too

    @property
    def is_library(self):
        return self.kind in LIBRARY_TYPES


def fail(message):
    print(f"check-layering: {message}", file=sys.stderr)
    sys.exit(2)


def load_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def load_codemodel(build_dir):
    reply_dir = os.path.join(build_dir, ".cmake", "api", "v1", "reply")
    indexes = sorted(glob.glob(os.path.join(reply_dir, "index-*.json")))
    if not indexes:
        fail(f"no CMake File API reply in {reply_dir}: configure {build_dir} with a codemodel-v2 query "
             "(scripts/check.sh layering does)")
    reply = load_json(indexes[-1]).get("reply", {})
    if "codemodel-v2" not in reply:
        fail(f"the reply in {reply_dir} has no codemodel-v2: the query file is missing")
    return reply_dir, load_json(os.path.join(reply_dir, reply["codemodel-v2"]["jsonFile"]))


def backtrace_site(target_json, index):
    """The outermost call in a CMakeLists.txt that led to this backtrace entry, as file:line."""
    graph = target_json.get("backtraceGraph", {})
    nodes, files = graph.get("nodes", []), graph.get("files", [])
    site = None
    while index is not None and index < len(nodes):
        node = nodes[index]
        if "line" in node:
            site = f"{files[node['file']]}:{node['line']}"
        index = node.get("parent")
    return site


def link_dependencies(target_json, names_by_id):
    """Targets this one links, each with where. Those of add_dependencies() only order the build."""
    graph = target_json.get("backtraceGraph", {})
    commands, nodes = graph.get("commands", []), graph.get("nodes", [])
    sites = {}
    for dep in target_json.get("dependencies", []):
        trace = dep.get("backtrace")
        command = None
        if trace is not None and "command" in nodes[trace]:
            command = commands[nodes[trace]["command"]]
        if command == "add_dependencies" or dep["id"] not in names_by_id:
            continue
        site = backtrace_site(target_json, trace)
        if site:
            sites[names_by_id[dep["id"]]] = site
    return sites


def load_links(build_dir, targets):
    """Direct links from CMake's dependency graph, then each target's closure."""
    graph_file = os.path.join(build_dir, "links.dot")
    try:
        with open(graph_file, encoding="utf-8") as f:
            lines = f.readlines()
    except OSError:
        fail(f"no {graph_file}: configure {build_dir} with --graphviz={graph_file} "
             "(scripts/check.sh layering does)")
    every_edge = {}
    for line in lines:
        match = GRAPH_EDGE.match(line)
        if not match:
            continue
        every_edge.setdefault(match.group(1), set()).add(match.group(2))
        if match.group(1) in targets and match.group(2) in targets:
            targets[match.group(1)].direct.add(match.group(2))
    for target in targets.values():
        seen, stack = set(), list(every_edge.get(target.name, ()))
        while stack:
            name = stack.pop()
            if name not in seen:
                seen.add(name)
                stack.extend(every_edge.get(name, ()))
        target.all_links = seen
    for target in targets.values():
        seen, stack = set(), list(target.direct)
        while stack:
            name = stack.pop()
            if name not in seen:
                seen.add(name)
                stack.extend(targets[name].direct)
        target.link_deps = seen


def load_targets(build_dir):
    reply_dir, codemodel = load_codemodel(build_dir)
    source_root = os.path.realpath(codemodel["paths"]["source"])
    build_root = os.path.realpath(codemodel["paths"]["build"])
    configuration = codemodel["configurations"][0]
    names_by_id = {t["id"]: t["name"] for t in configuration["targets"]}
    targets = {}
    for entry in configuration["targets"]:
        data = load_json(os.path.join(reply_dir, entry["jsonFile"]))
        sources = [s["path"] for s in data.get("sources", []) if not os.path.isabs(s["path"])]
        include_dirs = []
        for group in data.get("compileGroups", []):
            for include in group.get("includes", []):
                path = os.path.realpath(include["path"])
                inside = path.startswith(source_root + os.sep) and not path.startswith(build_root + os.sep)
                if inside and path not in include_dirs:
                    include_dirs.append(path)
        target = Target(entry["name"], data["type"], data["paths"]["source"], sources, include_dirs,
                        link_dependencies(data, names_by_id))
        target.site = backtrace_site(data, data.get("backtrace")) or target.site
        targets[target.name] = target
    load_links(build_dir, targets)
    return source_root, build_root, targets


class HeaderOwners:
    """Maps a header to the target(s) it belongs to."""

    def __init__(self, targets):
        self._targets = targets
        self._by_folder = {}  # folder -> targets compiling a file right there
        self._by_source = {}  # source path -> targets compiling it
        for target in targets.values():
            for source in target.sources:
                self._by_source.setdefault(source, set()).add(target.name)
                self._by_folder.setdefault(os.path.dirname(source), set()).add(target.name)

    def owners(self, header):
        stem = os.path.splitext(header)[0]
        for suffix in SOURCE_SUFFIXES:
            compiling = self._by_source.get(stem + suffix)
            if compiling:
                return self._prefer_libraries(compiling)
        folder = os.path.dirname(header)
        while folder:
            candidates = self._by_folder.get(folder)
            if candidates:
                return self._lowest(self._prefer_libraries(candidates))
            folder = os.path.dirname(folder)
        return set()

    def _prefer_libraries(self, names):
        libraries = {n for n in names if self._targets[n].is_library}
        return libraries or set(names)

    def _lowest(self, names):
        """Of several libraries in one folder, the one every other links; all of them if none is."""
        for name in sorted(names):
            if all(name in self._targets[other].link_deps for other in names if other != name):
                return {name}
        return set(names)


def read_includes(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            lines = f.readlines()
    except OSError as error:
        fail(f"cannot read {path}: {error.strerror}")
    for number, line in enumerate(lines, start=1):
        match = INCLUDE_LINE.match(line)
        if match:
            yield number, match.group(1) == '"', match.group(2)


def resolve(source_root, build_root, including_file, quoted, spelled, include_dirs):
    """The included file as a path relative to the source root, or None when it is not ours."""
    folders = ([os.path.dirname(including_file)] if quoted else []) + include_dirs
    for folder in folders:
        candidate = os.path.realpath(os.path.join(folder, spelled))
        if not os.path.isfile(candidate):
            continue
        if candidate.startswith(build_root + os.sep) or not candidate.startswith(source_root + os.sep):
            return None
        return os.path.relpath(candidate, source_root)
    return None


def under(path, folder):
    return path == folder or path.startswith(folder + "/")


def files_to_scan(source_root, targets, owners):
    """Every source of every target and every header of the scanned folders, each with its targets."""
    files = {}
    for target in targets.values():
        for source in target.sources:
            files.setdefault(source, set()).add(target.name)
    for folder in SCANNED_FOLDERS:
        for directory, subdirs, names in os.walk(os.path.join(source_root, folder)):
            subdirs[:] = sorted(d for d in subdirs if not d.startswith("."))
            for name in sorted(names):
                if name.endswith(HEADER_SUFFIXES):
                    header = os.path.relpath(os.path.join(directory, name), source_root)
                    files.setdefault(header, set()).update(owners.owners(header))
    return files


def check_includes(source_root, build_root, targets, owners):
    problems = []
    src_dir = [os.path.join(source_root, "src")]
    for path, file_targets in sorted(files_to_scan(source_root, targets, owners).items()):
        include_dirs = []
        for name in sorted(file_targets):
            include_dirs += [d for d in targets[name].include_dirs if d not in include_dirs]
        if not include_dirs and under(path, "src"):
            include_dirs = src_dir
        absolute = os.path.join(source_root, path)
        for line, quoted, spelled in read_includes(absolute):
            included = resolve(source_root, build_root, absolute, quoted, spelled, include_dirs)
            if included is None:
                continue
            header_owners = owners.owners(included)
            owner = ", ".join(sorted(header_owners)) or "no library"
            where = f"{path}:{line}"
            if under(path, ENGINE_FOLDER) and not under(included, ENGINE_FOLDER):
                problems.append(f"{where}: includes {spelled} of lib {owner}, which lies outside {ENGINE_FOLDER}: "
                                "the engine includes nothing of the game")
            if under(path, NRBF_FOLDER) and under(included, ENGINE_FOLDER) and included not in NRBF_ENGINE_HEADERS:
                allowed = ", ".join(sorted(NRBF_ENGINE_HEADERS))
                problems.append(f"{where}: includes {spelled} of lib {owner}; of the engine, {NRBF_FOLDER} "
                                f"includes only {allowed}")
            library_owners = {o for o in header_owners if targets[o].is_library}
            for name in sorted(file_targets):
                if not library_owners or name in library_owners:
                    continue
                if library_owners & targets[name].link_deps:
                    continue
                problems.append(f"{where}: includes {spelled} of lib {owner}, which lib {name} does not link")
    return problems


def link_chain(targets, start, goal):
    previous = {start: None}
    queue = deque([start])
    while queue:
        current = queue.popleft()
        if current == goal:
            break
        for nxt in sorted(targets[current].direct):
            if nxt not in previous:
                previous[nxt] = current
                queue.append(nxt)
    if goal not in previous:
        return f"{start} -> {goal}"
    chain, node = [], goal
    while node is not None:
        chain.append(node)
        node = previous[node]
    return " -> ".join(reversed(chain))


def check_links(targets):
    problems = []
    circles = set()
    for name, target in sorted(targets.items()):
        if not target.is_library:
            continue
        def where(dep):
            return target.link_sites.get(dep) or target.site

        if name in target.link_deps:
            circle = frozenset({name} | {d for d in target.link_deps if name in targets[d].link_deps})
            if circle not in circles:
                circles.add(circle)
                back = next(d for d in sorted(target.direct) if d in circle)
                problems.append(f"{where(back)}: libs {', '.join(sorted(circle))} link one another in a circle "
                                f"({name} -> {link_chain(targets, back, name)}); links point down only")
        if under(target.folder, ENGINE_FOLDER):
            for dep in sorted(target.link_deps):
                if dep in targets and not under(targets[dep].folder, ENGINE_FOLDER):
                    problems.append(f"{where(dep)}: engine lib {name} links {dep} "
                                    f"({link_chain(targets, name, dep)}), which is not an engine library")
        if GAME_LIBRARY in target.link_deps and name != GAME_LIBRARY:
            problems.append(f"{where(GAME_LIBRARY)}: lib {name} links {GAME_LIBRARY} "
                            f"({link_chain(targets, name, GAME_LIBRARY)}); only programs and tests may")
    for name, forbidden in sorted(HEADLESS.items()):
        target = targets.get(name)
        if target is None:
            continue
        for dep in sorted(target.all_links & forbidden):
            problems.append(f"{target.site}: {name} links {dep}, but it must run without a window"
                            f"{'' if dep in WINDOW_AND_GL else ' or a picture library'}")
    return problems


def main(argv):
    if len(argv) != 2 or argv[1] in ("-h", "--help"):
        print(__doc__.strip())
        return 0 if len(argv) == 2 else 2
    source_root, build_root, targets = load_targets(os.path.realpath(argv[1]))
    if not targets:
        fail(f"CMake's reply in {argv[1]} lists no target")
    owners = HeaderOwners(targets)
    problems = check_links(targets) + check_includes(source_root, build_root, targets, owners)
    for problem in problems:
        print(problem)
    if problems:
        print(f"check-layering: {len(problems)} violation(s) of the layering", file=sys.stderr)
        return 1
    print(f"check-layering: {len(targets)} targets, includes and links follow the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
