#!/usr/bin/env python3
"""Keeps the README true to the tree: every path and name it gives must be something the tree has,
or the check fails naming it and the line it is on.

- A link or picture (`[text](path)`, `![text](path)`) must lead to a file or folder of the tree.
- A path in backquotes or in a code block whose first folder is one of the tree's (`Tools/...`,
  `Classes/Host/...`, `docs/...`) must exist; one with a placeholder (`Runtime/<Module>`) only up to
  it. Paths under folders the tree does not hold (`build/dev/...`, `~/.config`) are the user's.
- An environment variable (`VARAV_...`) and a switch that starts a backquoted text (`-appdataroot`)
  must appear in a file of the tree other than the Markdown ones, so that the README cannot vouch
  for itself.
- In "What the system does not do" every backquoted name counts: a name with a slash or a file's
  extension is a path (without a slash, the name of a file somewhere in the tree); any other (a
  class, a member such as `Network.InitializeSecurity`) must appear in a file other than the
  Markdown ones, a dotted name with each of its parts in one file.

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


def line_of(text, at):
    return text.count("\n", 0, at) + 1


def spans(readme):
    """(text, line) of every backquoted span outside code blocks and of every code block's lines."""
    found = []
    inside = False
    for number, line in enumerate(readme.splitlines(), 1):
        if line.startswith("```"):
            inside = not inside
            continue
        if inside:
            found.append((line, number, True))
            continue
        for match in re.finditer(r"`([^`\n]+)`", line):
            found.append((match.group(1), number, False))
    return found


PLACEHOLDER = re.compile(r"[<>*${}~]")
TOKEN_EDGES = "\"'.,:;()[]"


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import scriptusage
    scriptusage.check("usage: check-readme-names.py [tree]\n" + __doc__, sys.argv[1:], 0, 1)
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(root, "README.md"), encoding="utf-8") as f:
        readme = f.read()
    text = section_text(readme)
    if text is None:
        print("check-readme-names: README.md has no section \"%s\"" % SECTION)
        return 1
    files = tree_files(root)
    basenames = {os.path.basename(path) for path in files}
    top_folders = {path.split("/", 1)[0] for path in files if "/" in path} - {"build"}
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

    def in_sources(name):
        parts = [part for part in name.split(".") if part] if " " not in name and not name.startswith("-") else [name]
        patterns = [word_pattern(part) for part in parts]
        return any(all(part in read(path) for part in parts) and all(p.search(read(path)) for p in patterns) for path in sources)

    def exists(path):
        return os.path.exists(os.path.join(root, path))

    missing = []  # (line, name, what)

    # Links and pictures.
    for match in re.finditer(r"\]\(([^)\s]+)\)", readme):
        target = match.group(1).split("#", 1)[0]
        if not target or re.match(r"^[a-z]+:", target):
            continue
        if not exists(target):
            missing.append((line_of(readme, match.start()), target, "a link to"))

    # Paths, switches and variables in backquotes and code blocks.
    seen = set()
    for span, number, block in spans(readme):
        tokens = [t.strip(TOKEN_EDGES) for t in re.split(r"[\s=,;|]+", span)]
        tokens = [t for t in tokens if t]
        for token in tokens:
            if "/" not in token or token.split("/", 1)[0] not in top_folders:
                continue
            kept = []
            for part in token.rstrip("/").split("/"):
                if PLACEHOLDER.search(part):
                    break
                kept.append(part)
            path = "/".join(kept)
            if (path, number) not in seen and not exists(path):
                seen.add((path, number))
                missing.append((number, token, "a path"))
        if not block and tokens and re.match(r"^--?[A-Za-z][A-Za-z0-9-]*$", tokens[0]) and not in_sources(tokens[0]):
            missing.append((number, tokens[0], "a switch"))
    for match in re.finditer(r"\bVARAV_[A-Z0-9_]+\b", readme):
        name = match.group(0)
        if name not in seen:
            seen.add(name)
            if not in_sources(name):
                missing.append((line_of(readme, match.start()), name, "a variable"))

    # The section of what the system does not do: every backquoted name.
    names = sorted(set(re.findall(r"`([^`\n]+)`", text)))
    start = line_of(readme, readme.index(SECTION))
    for name in names:
        number = start + text[:text.index("`" + name + "`")].count("\n") + 1
        if is_path(name):
            bare = name.rstrip("/")
            if not (exists(bare) or ("/" not in bare and bare in basenames)):
                missing.append((number, name, "a name"))
        elif not in_sources(name):
            missing.append((number, name, "a name"))
    if missing:
        for number, name, what in sorted(set(missing)):
            print("check-readme-names: README.md line %d gives %s `%s`, which the tree does not have" % (number, what, name))
        return 1
    print("check-readme-names: every path and name of README.md is in the tree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
