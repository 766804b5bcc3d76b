#!/usr/bin/python3
"""Makes the query program's help pages, one per edition, from the one source
that holds both (QueryHelp.html.in; its opening note says how the edition
markers are written):

    make_query_help.py SOURCE full=OrvaleQuery.html mini=Talvex.html

A source whose markers are unbalanced, or that names an edition this script
does not know, is refused with the line it stopped at, and no page is written."""
import re
import sys
from pathlib import Path

EDITIONS = ("full", "mini")
NOTE = "##"
BLOCK = re.compile(r"<!-- edition:(.*)-->")
END = "<!-- end edition -->"
INLINE = re.compile(r"\{\{(.*?)\}\}")


class MarkerError(Exception):
    pass


def inline_choice(markup, edition, where):
    """The text of `edition` in one inline marker's inside ("full:A|mini:B")."""
    texts = {}
    for part in markup.split("|"):
        name, colon, text = part.partition(":")
        if not colon or name not in EDITIONS:
            raise MarkerError(f"{where}: '{{{{{markup}}}}}' names no edition ({', '.join(EDITIONS)})")
        if name in texts:
            raise MarkerError(f"{where}: '{{{{{markup}}}}}' names the edition '{name}' twice")
        texts[name] = text
    return texts.get(edition, "")


def edition_line(line, edition, where):
    out = INLINE.sub(lambda m: inline_choice(m.group(1), edition, where), line)
    if "{{" in out or "}}" in out:
        raise MarkerError(f"{where}: '{{{{' and '}}}}' do not pair up")
    return out


def make_pages(source, name="source"):
    """The text of each edition's page: {edition: text}."""
    pages = {e: [] for e in EDITIONS}
    block, opened, seen = None, 0, set()
    for number, line in enumerate(source.splitlines(keepends=True), 1):
        where = f"{name}:{number}"
        if line.startswith(NOTE):
            continue
        marker = line.strip()
        start = BLOCK.fullmatch(marker)
        if start:
            edition = start.group(1).strip()
            if edition not in EDITIONS:
                raise MarkerError(f"{where}: unknown edition '{edition}' ({', '.join(EDITIONS)})")
            if block is None:
                opened, seen = number, set()
            elif edition in seen:
                raise MarkerError(f"{where}: the edition '{edition}' twice in the block opened at line {opened}")
            block = edition
            seen.add(edition)
            continue
        if marker == END:
            if block is None:
                raise MarkerError(f"{where}: '{END}' without an edition marker before it")
            block = None
            continue
        if "<!-- edition" in line or "<!-- end edition" in line:
            raise MarkerError(f"{where}: not an edition marker: {marker} (the markers are "
                              f"'<!-- edition: full -->' and '{END}', each on a line of its own)")
        for edition in EDITIONS:
            if block in (None, edition):
                pages[edition].append(edition_line(line, edition, where))
    if block is not None:
        raise MarkerError(f"{name}:{opened}: the edition block opened here has no '{END}'")
    return {e: "".join(lines) for e, lines in pages.items()}


def main(arguments):
    outputs = dict(a.split("=", 1) for a in arguments[1:] if "=" in a)
    if len(arguments) < 2 or sorted(outputs) != sorted(EDITIONS) or len(outputs) != len(arguments) - 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    source = Path(arguments[0])
    try:
        pages = make_pages(source.read_text(encoding="utf-8"), source.name)
    except (OSError, MarkerError) as e:
        print(f"make_query_help: {e}", file=sys.stderr)
        return 1
    for edition, path in outputs.items():
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        Path(path).write_text(pages[edition], encoding="utf-8", newline="")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
