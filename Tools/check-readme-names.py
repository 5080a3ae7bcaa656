#!/usr/bin/env python3
"""Keeps the READMEs true to the tree: every path and name one gives must be something the tree
has, or the check fails naming it, the README and the line it is on. Every README.md of the tree is
read (the top one and each module's), and the Markdown files of docs/ (the architecture's map).

- A link or picture (`[text](path)`, `![text](path)`) must lead to a file or folder of the tree,
  from the README's own folder.
- A path in backquotes or in a code block (fenced, or indented by four spaces) whose first folder is one of the tree's (`Tools/...`,
  `Classes/Host/...`, `docs/...`) must exist; one with a placeholder (`Runtime/<Module>`) only up to
  it. Paths under folders the tree does not hold (`build/dev/...`, `~/.config`) are the user's.
- An environment variable (`VARAV_...`) and a switch that starts a backquoted text (`-appdataroot`)
  must appear in a file of the tree other than the Markdown ones, so that the README cannot vouch
  for itself; so must every switch of a command of the tree's own in a code block or in
  backquotes (a line whose program is one of the tree's scripts or a build's program, e.g.
  `build/dev/varav-player -frames 36000`).
- A make command (`make run FRAMES=600`) must name targets the Makefile has and variables it reads;
  so must a table's row that gives a make variable (`| `FRAMES` | 300 | ...`: a name in capitals
  that is no environment variable of the tree's).
- A backquoted file name without a folder (`Layers.txt`, `CMakePresets.json`) must be the name of a
  file of the tree.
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
    indented = False
    previous = ""
    for number, line in enumerate(readme.splitlines(), 1):
        if line.startswith("```"):
            inside = not inside
            continue
        # A block indented by four spaces after a blank line is code as a fenced one is.
        indented = line.startswith("    ") and (indented or not previous.strip()) and not line.lstrip().startswith(("-", "*", "|"))
        previous = line
        if inside or indented:
            found.append((line, number, True))
            continue
        for match in re.finditer(r"`([^`\n]+)`", line):
            found.append((match.group(1), number, False))
    return found


PLACEHOLDER = re.compile(r"[<>*${}~]")
TOKEN_EDGES = "\"'.,:;()[]"
SWITCH = re.compile(r"^--?[A-Za-z][A-Za-z0-9-]*$")
ASSIGNMENT = re.compile(r"^[A-Z][A-Z0-9_]*=")
# The kinds of file the tree keeps; a name of another kind in backquotes is a file the user or a
# run makes (`last.png`, `varav-local.db`).
TREE_FILE = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_.-]*\.(txt|json|cmake|py|sh|cpp|h|cs|md|supp|list)$")


def command_words(span):
    """The words of a command line after its program, when the program is the tree's own (a
    script of the tree, a build's program, mono running one) or make; else None. The program
    comes first, after any VARIABLE=value; the words end at a comment, a pipe or a next command."""
    words = span.split()
    while words and ASSIGNMENT.match(words[0]):
        words = words[1:]
    if words and words[0] in ("env", "mono", "sudo"):
        words = words[1:]
    if not words:
        return None, None
    program = words[0]
    rest = []
    for word in words[1:]:
        if word.startswith("#") or word in ("|", "||", "&&", ";") or word.startswith(("2>", ">", "<")):
            break
        rest.append(word)
    return program, rest


def make_names(makefile):
    """The Makefile's targets and the variables it reads."""
    targets = set(re.findall(r"^([A-Za-z][A-Za-z0-9_ -]*):(?!=)", makefile, re.M))
    targets = {t for group in targets for t in group.split()}
    variables = set(re.findall(r"\$\(([A-Z][A-Z0-9_]*)\)", makefile)) | set(re.findall(r"^([A-Z][A-Z0-9_]*)\s*[?:]?=", makefile, re.M))
    return targets, variables


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import scriptusage
    scriptusage.check("usage: check-readme-names.py [tree]\n" + __doc__, sys.argv[1:], 0, 1)
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    if not os.path.isfile(os.path.join(root, "README.md")):
        scriptusage.fail("usage: check-readme-names.py [tree]", "%s: no README.md (not the tree)" % root)
    files = tree_files(root)
    basenames = {os.path.basename(path) for path in files}
    # A test's fixture copies of a file (a layer order, a corpus) are not the file a README names.
    named_files = {os.path.basename(path) for path in files if not re.search(r"/(Fixtures?|corpus)/", path)}
    top_folders = {path.split("/", 1)[0] for path in files if "/" in path} - {"build"}
    # Neither the Markdown files nor this check itself, whose words would vouch for the names.
    own = os.path.relpath(os.path.abspath(__file__), root)
    sources = [path for path in files if not path.endswith(".md") and path != own]
    readmes = sorted({path for path in files if os.path.basename(path) == "README.md" or
                      (path.startswith("docs/") and path.endswith(".md"))} | {"README.md"},
                     key=lambda path: (path != "README.md", path))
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

    def unit_exists(path, here):
        # From the root or the README's own folder; a unit may be named without its extension
        # (`Runtime/Mono/CollectorSettings` for its .h and .cpp).
        return any(exists(os.path.join(base, path) + suffix) for base in {"", here} for suffix in ("", ".h", ".cpp", ".cs"))

    def switch_known(word):
        # A short switch with its number run on (`-j3`) is the switch.
        return in_sources(word) or in_sources(re.sub(r"^(-[A-Za-z])\d+$", r"\1", word))

    def ours(program):
        # A script of the tree, or a program of a build folder (build/<preset>/...).
        first = program.split("/", 1)[0]
        return "/" in program and (first in top_folders or first == "build")

    make_targets, make_variables = make_names(read("Makefile"))
    missing = []  # (readme, line, name, what)
    if section_text(read("README.md")) is None:
        print("check-readme-names: README.md has no section \"%s\"" % SECTION)
        return 1
    for readme_path in readmes:
        readme = read(readme_path)
        here = os.path.dirname(readme_path)

        # Links and pictures, from the README's folder.
        for match in re.finditer(r"\]\(([^)\s]+)\)", readme):
            target = match.group(1).split("#", 1)[0]
            if not target or re.match(r"^[a-z]+:", target):
                continue
            if not exists(os.path.normpath(os.path.join(here, target))):
                missing.append((readme_path, line_of(readme, match.start()), target, "a link to"))

        # Paths, switches, make's names and file names in backquotes and code blocks.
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
                if (path, number) not in seen and not unit_exists(path, here):
                    seen.add((path, number))
                    missing.append((readme_path, number, token, "a path"))
            if not block and tokens and re.match(r"^--?[A-Za-z][A-Za-z0-9-]*$", tokens[0]) and not switch_known(tokens[0]):
                missing.append((readme_path, number, tokens[0], "a switch"))
            program, words = command_words(span)
            if program is not None and ours(program):
                for word in words:
                    word = word.split("=", 1)[0].strip(TOKEN_EDGES)
                    if SWITCH.match(word) and not switch_known(word):
                        missing.append((readme_path, number, word, "a switch"))
            elif program == "make":
                for word in words:
                    if ASSIGNMENT.match(word):
                        name = word.split("=", 1)[0]
                        if name not in make_variables:
                            missing.append((readme_path, number, name, "a make variable"))
                    elif re.match(r"^[A-Za-z][A-Za-z0-9_-]*$", word) and word not in make_targets:
                        missing.append((readme_path, number, word, "a make target"))
            if not block and TREE_FILE.match(span) and span not in named_files and not exists(os.path.join(here, span)):
                missing.append((readme_path, number, span, "a file"))
        # A table's row of make's variables (a table whose first column is "variable"): its name
        # is one the Makefile reads, or an environment variable of the tree's.
        variables_table = False
        for number, line in enumerate(readme.splitlines(), 1):
            if not line.startswith("|"):
                variables_table = False
                continue
            variables_table = variables_table or line.startswith("| variable |")
            row = re.match(r"^\| `([A-Z][A-Z0-9_]*)` \|", line)
            if variables_table and row and not row.group(1).startswith("VARAV_") and row.group(1) not in make_variables:
                missing.append((readme_path, number, row.group(1), "a make variable"))
        for match in re.finditer(r"\bVARAV_[A-Z0-9_]+\b", readme):
            name = match.group(0)
            if name not in seen:
                seen.add(name)
                if not in_sources(name):
                    missing.append((readme_path, line_of(readme, match.start()), name, "a variable"))

    # The top README's section of what the system does not do: every backquoted name.
    readme = read("README.md")
    text = section_text(readme)
    names = sorted(set(re.findall(r"`([^`\n]+)`", text)))
    start = line_of(readme, readme.index(SECTION))
    for name in names:
        number = start + text[:text.index("`" + name + "`")].count("\n") + 1
        if is_path(name):
            bare = name.rstrip("/")
            if not (exists(bare) or ("/" not in bare and bare in basenames)):
                missing.append(("README.md", number, name, "a name"))
        elif not in_sources(name):
            missing.append(("README.md", number, name, "a name"))
    if missing:
        for readme_path, number, name, what in sorted(set(missing)):
            print("check-readme-names: %s line %d gives %s `%s`, which the tree does not have" % (readme_path, number, what, name))
        return 1
    print("check-readme-names: every path and name of the %d READMEs is in the tree" % len(readmes))
    return 0


if __name__ == "__main__":
    sys.exit(main())
