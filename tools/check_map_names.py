#!/usr/bin/env python3
"""Checks that the code map names only what exists.

    python3 tools/check_map_names.py

Reads ARCHITECTURE.md and every README.md under src/, tests/, bench/ and
fuzz/, and takes each span in backticks (fenced blocks left out). A piece of a
span that looks like a path (it holds "/" or ends in a file extension) must
name a file or folder of the tree: relative to the root or to the README's
folder, or as the tail of some path; a unit may be named without its
extension, and "<placeholder>" stands for any text. Every other piece is cut
into identifiers, each of which must occur as a word in a file under the
searched folders ("Prefix..." as the start of one). The map files themselves
are not searched, so a name they alone hold is reported.

Prints each name that is not found with the file and line that name it, and
exits with 1 when there is one. Python's standard library only.
"""

import fnmatch
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEARCHED = ["src", "tests", "bench", "fuzz", "data", "tools", "packaging", "cmake"]
README_FOLDERS = ["src", "tests", "bench", "fuzz"]
EXTENSIONS = {
    "h", "cpp", "in", "md", "txt", "ini", "dtd", "crw", "inc", "lbl", "vtm", "htm", "html",
    "sql", "py", "sh", "cmake", "reg", "lang", "qvr", "xml", "png", "bmp", "css",
}
IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")
PLACEHOLDER = re.compile(r"<[^<>]*>")


def map_files():
    """ARCHITECTURE.md and the READMEs beside the code."""
    files = [os.path.join(ROOT, "ARCHITECTURE.md")]
    for top in README_FOLDERS:
        for folder, _, names in os.walk(os.path.join(ROOT, top)):
            if "README.md" in names:
                files.append(os.path.join(folder, "README.md"))
    return sorted(files)


def index_tree(skipped):
    """The relative paths of every file and folder, and every word in them."""
    paths, words = set(), set()
    for top in SEARCHED:
        for folder, dirs, names in os.walk(os.path.join(ROOT, top)):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            relative = os.path.relpath(folder, ROOT).replace(os.sep, "/")
            paths.add(relative)
            for name in names:
                path = os.path.join(folder, name)
                paths.add(relative + "/" + name)
                words.update(IDENTIFIER.findall(name))
                if path in skipped:
                    continue
                with open(path, "rb") as handle:
                    data = handle.read()
                if b"\0" in data[:4096]:
                    continue
                words.update(IDENTIFIER.findall(data.decode("utf-8", "replace")))
    return paths, words


def spans(text):
    """(line number, span) of every span in backticks outside fenced blocks."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if not fenced:
            for span in re.findall(r"`([^`]+)`", line):
                yield number, span


def is_path(piece):
    if "/" in piece:
        return True
    match = re.search(r"\.([A-Za-z]+)$", piece)
    return bool(match) and match.group(1).lower() in EXTENSIONS and not piece.startswith(".")


def unit_forms(path):
    """A unit is named without its extension: u_Modal stands for u_Modal.h."""
    return [path] if "." in path.rsplit("/", 1)[-1] else [path, path + ".*"]


def path_found(piece, base, paths):
    pattern = PLACEHOLDER.sub("*", piece).strip("/")
    if not pattern or os.path.exists(os.path.join(ROOT, pattern)):
        return True
    based = os.path.relpath(os.path.join(base, pattern), ROOT).replace(os.sep, "/")
    if any(fnmatch.fnmatchcase(p, q) for p in paths for q in unit_forms(based)):
        return True
    return any(
        fnmatch.fnmatchcase(p, q) or fnmatch.fnmatchcase(p, "*/" + q) for p in paths for q in unit_forms(pattern)
    )


def word_found(word, words):
    if word.endswith("..."):
        prefix = word[:-3]
        return any(w.startswith(prefix) for w in words)
    return word in words


def missing_names(span, base, paths, words):
    """The pieces of the span that name nothing in the tree."""
    missing = []
    for piece in span.split():
        piece = piece.strip("\"'(),;:")
        if not piece:
            continue
        if is_path(piece):
            if not path_found(piece, base, paths):
                missing.append(piece)
            continue
        if PLACEHOLDER.search(piece):
            # A pattern such as qv_<subsystem>_tests: each fixed part must
            # stand in some word.
            for part in PLACEHOLDER.split(piece):
                for word in IDENTIFIER.findall(part):
                    if len(word) > 1 and not any(word in w for w in words):
                        missing.append(word)
            continue
        for match in re.finditer(r"[A-Za-z_][A-Za-z0-9_]*(\.\.\.)?", piece):
            word = match.group(0)
            if len(word.rstrip(".")) > 1 and not word_found(word, words):
                missing.append(word)
    return missing


def main():
    files = map_files()
    skipped = set(files) | {os.path.abspath(__file__)}
    paths, words = index_tree(skipped)
    problems = 0
    for path in files:
        base = os.path.dirname(path)
        with open(path, encoding="utf-8") as handle:
            text = handle.read()
        for number, span in spans(text):
            for name in missing_names(span, base, paths, words):
                problems += 1
                print(f"{os.path.relpath(path, ROOT)}:{number}: `{span}`: {name} not found")
    if problems:
        print(f"{problems} name(s) not found")
        return 1
    print(f"every name of {len(files)} map file(s) is found")
    return 0


if __name__ == "__main__":
    sys.exit(main())
