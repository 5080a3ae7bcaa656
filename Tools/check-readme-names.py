#!/usr/bin/env python3
"""Keeps the README's "What the system does not do" true to the tree: every backquoted name in that
section must be something the tree has, or the check fails naming it.

A name with a slash, or with a file's extension, is a path: it must exist from the top of the tree,
or (without a slash) be the name of a file somewhere in it. Any other name (a class, a member such
as `Network.InitializeSecurity`, a switch such as `-input`, a build target) must appear in a file of
the tree other than the Markdown ones, so that the README cannot vouch for itself; a dotted name
needs each of its parts there, in one file.

    check-readme-names.py [tree]
"""

import os
import re
import subprocess
import sys

SECTION = "## What the system does not do"
EXTENSION = re.compile(r"\.[A-Za-z0-9]{1,8}$")


def section_text(readme):
    lines = readme.splitlines()
    try:
        start = lines.index(SECTION)
    except ValueError:
        return None
    body = []
    for line in lines[start + 1:]:
        if line.startswith("## "):
            break
        body.append(line)
    return "\n".join(body)


def tree_files(root):
    """The tree's files, as git lists them (tracked and new), or every file under the root."""
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--cached", "--others", "--exclude-standard"],
                             check=True, capture_output=True, text=True).stdout
        return [line for line in out.splitlines() if line]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
            for name in files:
                found.append(os.path.relpath(os.path.join(folder, name), root))
        return found


def is_path(name):
    return "/" in name or EXTENSION.search(name) is not None


def word_pattern(word):
    # A switch or a word: not part of a longer identifier on either side.
    return re.compile(r"(?<![A-Za-z0-9_])" + re.escape(word) + r"(?![A-Za-z0-9_])")


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import scriptusage
    scriptusage.check("usage: check-readme-names.py [tree]\n" + __doc__, sys.argv[1:], 0, 1)
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        text = section_text(f.read())
    if text is None:
        print("check-readme-names: README.md has no section \"%s\"" % SECTION)
        return 1
    names = sorted(set(re.findall(r"`([^`\n]+)`", text)))
    files = tree_files(root)
    basenames = {os.path.basename(path) for path in files}
    # Neither the Markdown files nor this check itself, whose words would vouch for the names.
    own = os.path.relpath(os.path.abspath(__file__), root)
    sources = [path for path in files if not path.endswith(".md") and path != own]
    contents = {}

    def read(path):
        if path not in contents:
            try:
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    contents[path] = f.read()
            except OSError:
                contents[path] = ""
        return contents[path]

    missing = []
    for name in names:
        if is_path(name):
            bare = name.rstrip("/")
            if not (os.path.exists(os.path.join(root, bare)) or ("/" not in bare and bare in basenames)):
                missing.append(name)
            continue
        parts = [part for part in name.split(".") if part] if " " not in name and not name.startswith("-") else [name]
        patterns = [word_pattern(part) for part in parts]
        if not any(all(p.search(read(path)) for p in patterns) for path in sources):
            missing.append(name)
    if missing:
        for name in missing:
            print("check-readme-names: README.md's \"What the system does not do\" names `%s`, which the tree does not have" % name)
        return 1
    print("check-readme-names: the %d names of \"What the system does not do\" are all in the tree" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
