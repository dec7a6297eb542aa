#!/usr/bin/env python3
"""Every wait of a page, screen state or view model goes through the one guard.

A page can go while its coroutine waits (a back mid-request, a whole-stack replace at sign-out); a
coroutine that then reads its object reads freed memory. So in the sources of pages, screen states
and view models every `co_await` is one of:
  - `co_await guarded(owner, task)` (app/core/utils/guarded.h), which ends the coroutine when the
    owner went meanwhile;
  - `co_return co_await …`, after which nothing of the object is read;
  - a line marked `// no object to guard: <why>` (a coroutine that belongs to no object).
and a `catch (...)` after a try block that waits lets the guard's OwnerGone through
(`catch (const OwnerGone &) { throw; }` before it), since the handler would read the object. A wait
goes into a local, never straight into a member (`m_x = co_await …`, `m_list.append(co_await …)`):
g++ 12 reads the object as the wait resumes, before the guard has looked.

Usage: guarded_waits.py APP_DIR [PREFIX...]: the covered files (those under the PREFIXes, paths as
app/features/…, when given). Prints each offending line and exits 1 when there is one.
"""
import pathlib
import re
import sys

# Folders of the features that hold pages, screen states and view models.
FOLDERS = ("view_models", "screens", "view", "connect", "home", "settings", "jd")
# Files elsewhere whose objects a page owns, and the routes that build and open pages.
NAME = re.compile(r"(_screen_state|_view_model|_page_state|_screen|_routes)[a-z_]*\.cpp$")
EXTRA = ("features/interview/audio/microphone_audio_recorder.cpp",)
# The stores kept beside them live as long as the application.
STORE = re.compile(r"_store\.cpp$")
MARK = "// no object to guard:"


def covered(app: pathlib.Path):
    for path in sorted(app.glob("features/*/**/*.cpp")):
        rel = path.relative_to(app).as_posix()
        parts = rel.split("/")
        if rel in EXTRA or (not STORE.search(path.name) and (NAME.search(path.name) or (len(parts) > 3 and parts[2] in FOLDERS))):
            yield path


def blank_comments_and_strings(text: str) -> str:
    """The text with comments, string and character literals blanked (positions kept)."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == '"' and i > 0 and text[i - 1] == "R":
                m = re.match(r'"([^(]*)\(', text[i:])
                end = text.find(")" + m.group(1) + '"', i) if m else -1
                j = n if end < 0 else end + len(m.group(1)) + 2
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                j += 1
            out.append(c + re.sub(r"[^\n]", " ", text[i + 1:j - 1]) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def matching_brace(code: str, open_at: int) -> int:
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == "{":
            depth += 1
        elif code[k] == "}":
            depth -= 1
            if depth == 0:
                return k
    return len(code)


def problems(path: pathlib.Path):
    raw = path.read_text(encoding="utf-8")
    lines = raw.split("\n")
    code = blank_comments_and_strings(raw)

    def line_of(pos):
        return code.count("\n", 0, pos) + 1

    for m in re.finditer(r"\bco_await\b", code):
        after = code[m.end():]
        before = code[:m.start()]
        number = line_of(m.start())
        statement = re.split(r"[;{}]", before)[-1].strip()
        if re.search(r"(\bm_\w+|\bthis->\w+)\s*(\[[^]]*\])?\s*([-+*/|&]?=)\s*$", statement) or \
                re.search(r"(\bm_\w+|\bthis->\w+)(\s*(\.|->)\s*\w+)+\s*\(\s*$", statement):
            yield number, "waits straight into a member (await into a local first): " + lines[number - 1].strip()
        if re.match(r"\s*guarded\s*\(", after) or re.search(r"\bco_return\s*$", before):
            continue
        if MARK in lines[number - 1] or (number >= 2 and MARK in lines[number - 2]):
            continue
        yield number, "waits without the guard: " + lines[number - 1].strip()

    for m in re.finditer(r"\btry\s*\{", code):
        body_end = matching_brace(code, m.end() - 1)
        if "co_await" not in code[m.end():body_end]:
            continue
        pos = body_end + 1
        seen_owner_gone = False
        while True:
            h = re.match(r"\s*catch\s*\(([^)]*)\)\s*\{", code[pos:])
            if not h:
                break
            kind = " ".join(h.group(1).split())
            if "OwnerGone" in kind:
                seen_owner_gone = True
            elif kind == "..." and not seen_owner_gone:
                number = line_of(pos + h.start(1))
                yield number, "catch (...) after a wait takes the guard's OwnerGone: " + lines[number - 1].strip()
            pos = matching_brace(code, pos + h.end() - 1) + 1


def main():
    app = pathlib.Path(sys.argv[1])
    prefixes = sys.argv[2:]
    found = 0
    files = 0
    for path in covered(app):
        if prefixes and not any(path.relative_to(app.parent).as_posix().startswith(p) for p in prefixes):
            continue
        files += 1
        for number, text in problems(path):
            found += 1
            print(f"{path.relative_to(app.parent)}:{number}: {text}")
    if found:
        print(f"{found} waits of pages, screen states and view models go around the guard (utils/guarded.h)", file=sys.stderr)
        return 1
    print(f"every wait of the {files} files of pages, screen states and view models goes through the guard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
