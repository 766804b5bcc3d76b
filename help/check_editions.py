#!/usr/bin/python3
"""Check make_query_help.py: what each kind of edition marker gives each
edition, that every malformed marker is refused with the line it is on and
no page written, and that the query program's help source makes both pages
with no marker left in them."""
import io
import sys
import tempfile
from contextlib import redirect_stderr
from pathlib import Path

import make_query_help

# (source, full edition's page, mini edition's page)
MADE = [
    ("<p>both</p>\n<!-- ===== -->\n", "<p>both</p>\n<!-- ===== -->\n", "<p>both</p>\n<!-- ===== -->\n"),
    ("## a note\na\n##\nb\n", "a\nb\n", "a\nb\n"),
    ("a\n<!-- edition: full -->\nf1\nf2\n<!-- end edition -->\nb\n", "a\nf1\nf2\nb\n", "a\nb\n"),
    ("a\n<!-- edition: mini -->\nm\n<!-- end edition -->\nb\n", "a\nb\n", "a\nm\nb\n"),
    ("<!-- edition: full -->\nf\n<!-- edition: mini -->\nm\n<!-- end edition -->\n", "f\n", "m\n"),
    ("<!-- edition: mini -->\nm\n<!-- edition: full -->\nf\n<!-- end edition -->\n", "f\n", "m\n"),
    ("  <!-- edition: full -->\nf\n  <!-- end edition -->\n", "f\n", ""),
    ("<p>{{full:six|mini:five}} pages</p>\n", "<p>six pages</p>\n", "<p>five pages</p>\n"),
    ("List{{full:, sorting}} and {{mini:more}}.\n", "List, sorting and .\n", "List and more.\n"),
    ("{{mini:b|full:a}}{{full:}}\n", "a\n", "b\n"),
    ("<!-- edition: full -->\n{{full:x|mini:y}}\n<!-- end edition -->\n", "x\n", ""),
    ("no newline at the end", "no newline at the end", "no newline at the end"),
]

# (source, line the refusal names, words the message holds)
REFUSED = [
    ("a\n<!-- end edition -->\n", 2, "without an edition marker"),
    ("a\n<!-- edition: full -->\nb\n", 2, "has no"),
    ("<!-- edition: full -->\n<!-- end edition -->\n<!-- edition: mini -->\nm\n", 3, "has no"),
    ("<!-- edition: full -->\nf\n<!-- edition: full -->\n<!-- end edition -->\n", 3, "twice"),
    ("<!-- edition: full -->\n<!-- edition: mini -->\n<!-- edition: full -->\n<!-- end edition -->\n", 3, "twice"),
    ("a\n<!-- edition: maxi -->\nb\n<!-- end edition -->\n", 2, "unknown edition 'maxi'"),
    ("<!-- edition: -->\n<!-- end edition -->\n", 1, "unknown edition"),
    ("<p><!-- edition: full --></p>\n<!-- end edition -->\n", 1, "not an edition marker"),
    ("<!-- edition full -->\n", 1, "not an edition marker"),
    ("<!-- edition: full -->\nf\n<!-- end edition-->\n", 3, "not an edition marker"),
    ("a\n{{maxi:b}}\n", 2, "names no edition"),
    ("{{full}}\n", 1, "names no edition"),
    ("{{full:a|mini:b|full:c}}\n", 1, "'full' twice"),
    ("a\nb {{full:c\n}}\n", 2, "do not pair up"),
    ("a }} b\n", 1, "do not pair up"),
]


def main():
    here = Path(__file__).resolve().parent
    errors = []
    for source, full, mini in MADE:
        try:
            pages = make_query_help.make_pages(source, "t")
        except make_query_help.MarkerError as e:
            errors.append(f"{source!r}: refused: {e}")
            continue
        if pages != {"full": full, "mini": mini}:
            errors.append(f"{source!r}: made {pages}, not {{'full': {full!r}, 'mini': {mini!r}}}")
    for source, line, words in REFUSED:
        try:
            make_query_help.make_pages(source, "t")
            errors.append(f"{source!r}: not refused")
        except make_query_help.MarkerError as e:
            if not str(e).startswith(f"t:{line}: ") or words not in str(e):
                errors.append(f"{source!r}: refused with '{e}', not at line {line} with '{words}'")

    # The script itself: a refused source writes no page and fails; the help source makes both pages.
    with tempfile.TemporaryDirectory() as folder:
        out = Path(folder)
        bad = out / "bad.html.in"
        bad.write_text("a\n<!-- edition: full -->\n", encoding="utf-8")
        said = io.StringIO()
        with redirect_stderr(said):
            status = make_query_help.main([str(bad), f"full={out / 'f.html'}", f"mini={out / 'm.html'}"])
            usage = make_query_help.main([str(bad), f"full={out / 'f.html'}"])
        if status != 1 or any(out.glob("*.html")) or "bad.html.in:2: " not in said.getvalue():
            errors.append(f"a refused source: status {status}, pages {sorted(p.name for p in out.glob('*.html'))}, "
                          f"said {said.getvalue()!r}")
        if usage != 2:
            errors.append("an edition without a page is not refused")
        source = here / "QueryHelp.html.in"
        status = make_query_help.main([str(source), f"full={out / 'full' / 'f.html'}", f"mini={out / 'm.html'}"])
        if status != 0:
            errors.append(f"{source.name}: status {status}")
        for page in (out / "full" / "f.html", out / "m.html"):
            text = page.read_text(encoding="utf-8") if page.is_file() else ""
            if not text.startswith("<!DOCTYPE html>"):
                errors.append(f"{source.name}: {page.name} is no page")
            for left in ("{{", "}}", "<!-- edition", "<!-- end edition", "\n##"):
                if left in text:
                    errors.append(f"{source.name}: '{left}' left in {page.name}")

    for e in errors:
        print(e)
    print("edition markers OK" if not errors else f"{len(errors)} problem(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
