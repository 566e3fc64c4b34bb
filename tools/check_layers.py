#!/usr/bin/env python3
"""Checks that every source folder includes only the folders below it.

The layers live in tools/layers.txt, one line per folder ("folder: allowed, ..."). A folder is the
first directory under src/; nested directories belong to it (combat/kinds is combat, app/window is
app), except under src/backend/, where each front-end (native, sdl, headless) is a folder of its own.
The core folders (all but backend/* and app) must also stay free of SDL, SQLite, curl, libsodium and
httplib, so that the game's rules build and run without any of them.

    tools/check_layers.py              # check src/ against tools/layers.txt
    tools/check_layers.py --self-test  # check the checker on a small made-up tree
"""
import argparse
import os
import re
import sys
import tempfile
from pathlib import Path
from typing import NamedTuple

TOOLS = Path(__file__).resolve().parent
SOURCE_SUFFIXES = {".h", ".cpp", ".inc"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Headers of the libraries only the front-ends may touch.
BACKEND_ONLY = re.compile(r"SDL[^/]*\.h|SDL2/.+|sqlite3\.h|curl/.+|sodium\.h|sodium/.+|httplib\.h")


class RulesError(Exception):
    pass


class Violation(NamedTuple):
    where: str  # "src/board/X.cpp:12", or a folder for an unknown folder
    kind: str  # "layer", "library" or "unknown"
    message: str

    def __str__(self):
        return f"{self.where}: {self.message}"


def load_rules(path):
    """Folder -> the folders it may include. A folder may list only folders named on earlier lines,
    which keeps the layers free of loops and catches misspelt names."""
    rules = {}
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        folder, colon, rest = line.partition(":")
        folder = folder.strip()
        if not colon or not folder:
            raise RulesError(f"{path}:{number}: expected 'folder: allowed, allowed, ...', got {raw!r}")
        if folder in rules:
            raise RulesError(f"{path}:{number}: {folder} has a second line")
        allowed = {name.strip() for name in rest.split(",") if name.strip()}
        for name in sorted(allowed):
            if name not in rules:
                raise RulesError(f"{path}:{number}: {folder} lists {name}, which has no earlier line")
        rules[folder] = allowed
    return rules


def folder_of(rel):
    """The layer a path under src/ belongs to ("" for a file lying directly in src/)."""
    parts = rel.parts[:-1]
    if not parts:
        return ""
    if parts[0] == "backend" and len(parts) > 1:
        return f"backend/{parts[1]}"
    return parts[0]


def is_core(folder):
    return folder != "app" and not folder.startswith("backend/")


def resolve(include, quoted, includer, src):
    """The include's path under src/ if it names a project file, else None. Quoted includes are
    looked up next to the includer first, as the compiler does; both forms are then looked up from
    src/, which is on the include path."""
    candidates = ([includer.parent / include] if quoted else []) + [src / include]
    for candidate in candidates:
        candidate = Path(os.path.normpath(candidate))
        if candidate.is_file() and src in candidate.parents:
            return candidate.relative_to(src)
    return None


def check(src, rules, rules_name):
    """Returns (violations, files scanned, includes scanned)."""
    src = Path(os.path.normpath(src.resolve()))
    violations, unknown = [], {}
    files = includes = 0
    for path in sorted(src.rglob("*")):
        if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
            continue
        rel = path.relative_to(src)
        folder = folder_of(rel)
        files += 1
        if folder not in rules:
            unknown.setdefault(folder, rel)
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            includes += 1
            opener, include = match.groups()
            written = f"{opener}{include}{'>' if opener == '<' else opener}"
            where = f"{src.name}/{rel.as_posix()}:{number}"
            if is_core(folder) and BACKEND_ONLY.fullmatch(include):
                violations.append(Violation(where, "library",
                                            f"#include {written}: {folder} is a core folder; SDL, SQLite, "
                                            "curl, libsodium and httplib belong to backend/* and app"))
                continue
            target = resolve(include, opener == '"', path, src)
            if target is None:
                continue
            target_folder = folder_of(target)
            if target_folder != folder and target_folder not in rules[folder]:
                violations.append(Violation(where, "layer",
                                            f"#include {written}: {folder} may not include "
                                            f"{target_folder or 'files directly in src/'}"))
    for folder, example in sorted(unknown.items()):
        if folder:
            violations.append(Violation(f"{src.name}/{folder}/", "unknown",
                                        f"folder {folder} has no line in {rules_name}; give it one"))
        else:
            violations.append(Violation(f"{src.name}/{example.as_posix()}", "unknown",
                                        "a file directly in src/ belongs to no layer; move it into a folder"))
    return violations, files, includes


def run(src, rules_path, out=sys.stdout):
    try:
        rules = load_rules(rules_path)
    except (RulesError, OSError) as error:
        print(f"layers: {error}", file=out)
        return 2
    violations, files, includes = check(src, rules, rules_path.name)
    for violation in violations:
        print(violation, file=out)
    if violations:
        print(f"layers: {len(violations)} violations ({files} files, {includes} includes checked)", file=out)
        return 1
    print(f"layers: {files} files, {includes} includes checked, all within their layers", file=out)
    return 0


def self_test():
    rules_text = """\
# a comment, and a listed folder that has no files yet
low:
unused: low
mid: low   # trailing comment
backend/gfx: low
app: low, mid, backend/gfx
"""
    # path -> lines; a trailing "!kind" marks a line that must be reported as that kind.
    tree = {
        "low/Base.h": ["#include <string>", '#include "nlohmann/json.hpp"  // not ours: no such file'],
        "low/Bad.cpp": [
            '#include "low/Base.h"',
            '#include "mid/Thing.h" !layer',
            '#  include "../mid/Thing.h" !layer',
            "#include <mid/Thing.h> !layer",
            '// #include "mid/Thing.h"',
        ],
        "mid/Thing.h": ['#include "low/Base.h"', "#include <SDL.h> !library", '#include "sodium.h" !library'],
        "mid/deep/Deeper.cpp": ['#include "mid/Thing.h"', '#include "../Thing.h"'],
        "backend/gfx/Win.h": ["#include <SDL2/SDL.h>", "#include <sqlite3.h>", '#include "low/Base.h"',
                              '#include "mid/Thing.h" !layer'],
        "app/window/Main.cpp": ["#include <SDL.h>", '#include "backend/gfx/Win.h"', '#include "mid/Thing.h"'],
        "extra/New.h": ['#include "app/window/Main.cpp"'],
    }
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)

    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        src = root / "src"
        rules_path = root / "layers.txt"
        rules_path.write_text(rules_text)
        expected = {(f"src/extra/", "unknown")}
        for name, lines in tree.items():
            path = src / name
            path.parent.mkdir(parents=True, exist_ok=True)
            text = []
            for number, line in enumerate(lines, 1):
                code, _, kind = line.partition(" !")
                text.append(code)
                if kind:
                    expected.add((f"src/{name}:{number}", kind))
            path.write_text("\n".join(text) + "\n")

        rules = load_rules(rules_path)
        violations, files, _ = check(src, rules, rules_path.name)
        reported = {(v.where, v.kind) for v in violations}
        expect(reported == expected,
               f"reported {sorted(reported - expected)} wrongly, missed {sorted(expected - reported)}")
        expect(len(violations) == len(reported), f"reported something twice: {violations}")
        expect(files == len(tree), f"scanned {files} files, made {len(tree)}")
        expect(any("low may not include mid" in str(v) for v in violations), "a layer message names both folders")
        with open(os.devnull, "w") as quiet:
            expect(run(src, rules_path, quiet) == 1, "a tree with violations fails")

        # Once the bad lines and the unknown folder are gone the same tree passes.
        for name, lines in tree.items():
            path = src / name
            if name.startswith("extra/"):
                path.unlink()
            else:
                path.write_text("\n".join(l for l in lines if " !" not in l) + "\n")
        with open(os.devnull, "w") as quiet:
            expect(run(src, rules_path, quiet) == 0, f"a clean tree passes: {check(src, rules, 'x')[0]}")

        for bad_rules, why in [("low: mid\nmid: low\n", "a loop"), ("low:\nlow:\n", "a folder twice"),
                               ("low\n", "a line without a colon"), ("low:\nmid: lwo\n", "a misspelt folder")]:
            rules_path.write_text(bad_rules)
            try:
                load_rules(rules_path)
                failures.append(f"rules with {why} were accepted")
            except RulesError:
                pass

    for failure in failures:
        print(f"layers self-test: {failure}")
    if failures:
        return 1
    print("layers self-test: passed")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--self-test", action="store_true", help="check the checker on a small made-up tree")
    parser.add_argument("--src", type=Path, default=TOOLS.parent / "src")
    parser.add_argument("--rules", type=Path, default=TOOLS / "layers.txt")
    args = parser.parse_args()
    return self_test() if args.self_test else run(args.src, args.rules)


if __name__ == "__main__":
    sys.exit(main())
