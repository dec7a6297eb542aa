#!/usr/bin/env python3
"""Every wait of the application and its tools goes through the one guard, or says why it needs none.

A page can go while its coroutine waits (a back mid-request, a whole-stack replace at sign-out), and
so can a service at the program's end; a coroutine that then reads its object reads freed memory.
So in every source under the given folders each `co_await` is one of:
  - `co_await guarded(owner, task)` (app/core/utils/guarded.h), which ends the coroutine when the
    owner went meanwhile;
  - `co_return co_await …`, after which nothing of the object is read;
  - a line marked `// no object to guard: <why>` (a coroutine that belongs to no object, or holds
    the one it reads), on the wait's line or the line before.
This holds for member coroutines, lambdas and free helpers handed an object alike. A continuation
(`task.then([this] …)`, or any `.then` whose callback captures something) runs after a wait too: it
hangs on a guarded task (`guarded(this, task).then(…)`, whose callback never runs once the owner has
gone) or carries the marker.
A `catch (...)` after a try block that waits lets the guard's OwnerGone through
(`catch (const OwnerGone &) { throw; }` before it), since the handler would read the object, or says
with the marker on its own line why its handler may run for a gone owner (it reads nothing of it). A wait
goes into a local, never straight into a member (`m_x = co_await …`, `m_list.append(co_await …)`):
g++ 12 reads the object as the wait resumes, before the guard has looked.
An owner whose coroutines wait guarded on itself counts as gone only once its destructor says so:
`QObject::~QObject`, which clears the guard's pointers, comes after the derived destructor and the
members, and a wait that this teardown ends (a dispose answering a dialog, a member closing what is
awaited) would resume inside it. So a destructor such an owner writes out in its source begins with
`markGone(this);`.

Usage: guarded_waits.py DIR... (app/ and tools/ of the tree; each offending line is printed with its
path from the folder above DIR) and exits 1 when there is one.
"""
import pathlib
import re
import sys

MARK = "// no object to guard:"
SUFFIXES = (".cpp", ".h")


def sources(folder: pathlib.Path):
    for path in sorted(folder.rglob("*")):
        if path.suffix in SUFFIXES and path.is_file():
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
            if c == "'" and i > 0 and text[i - 1].isalnum():
                # A digit separator (1'000), not a character literal.
                out.append(c)
                i += 1
                continue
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


def matching(code: str, open_at: int, opener: str = "{", closer: str = "}") -> int:
    """Where the bracket opened at `open_at` closes (the end of the text when it does not)."""
    depth = 0
    for k in range(open_at, len(code)):
        if code[k] == opener:
            depth += 1
        elif code[k] == closer:
            depth -= 1
            if depth == 0:
                return k
    return len(code)


def matching_brace(code: str, open_at: int) -> int:
    return matching(code, open_at)


def matching_paren(code: str, open_at: int) -> int:
    return matching(code, open_at, "(", ")")


def opening_paren(code: str, close_at: int) -> int:
    depth = 0
    for k in range(close_at, -1, -1):
        if code[k] == ")":
            depth += 1
        elif code[k] == "(":
            depth -= 1
            if depth == 0:
                return k
    return 0


# A definition of a member function at the start of a line: `QCoro::Task<T> Owner::name(` (the
# return type may itself be qualified, so the first `Name::name(` is the function's).
DEFINITION = re.compile(r"^[A-Za-z_][^\n;]*?\b(\w+)::(~?\w+)\s*\(", re.M)
GUARDS_ITSELF = re.compile(r"\b(guarded|throwIfGone)\s*\(\s*\{?\s*this\b")
DESTRUCTOR = re.compile(r"^(\w+)::~(\w+)\s*\(\s*\)\s*(=\s*default\s*;|\{)", re.M)
LAMBDA = re.compile(r"\[([^\]\[]*)\]\s*(\(|\{|mutable\b|->)")


def self_guarding_owners(code: str):
    """The classes of which a member function (or a lambda in one) waits guarded on `this`."""
    owners = set()
    for m in DEFINITION.finditer(code):
        close = matching_paren(code, m.end() - 1)
        body = code.find("\n{", close)
        if body < 0:
            continue
        # A declaration, or a one-line definition: no body of its own follows.
        depth = 0
        for c in code[close + 1:body]:
            depth += {"{": 1, "}": -1}.get(c, 0)
            if c == ";" and depth == 0:
                break
        else:
            end = matching_brace(code, body + 1)
            if GUARDS_ITSELF.search(code, body, end):
                owners.add(m.group(1))
    return owners


def problems(path: pathlib.Path):
    raw = path.read_text(encoding="utf-8")
    lines = raw.split("\n")
    code = blank_comments_and_strings(raw)

    def line_of(pos):
        return code.count("\n", 0, pos) + 1

    def marked(number):
        return MARK in lines[number - 1] or (number >= 2 and MARK in lines[number - 2])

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
        if marked(number):
            continue
        yield number, "waits without the guard: " + lines[number - 1].strip()

    for m in re.finditer(r"\.\s*then\s*\(", code):
        open_at = m.end() - 1
        arguments = code[open_at + 1:matching_paren(code, open_at)]
        captures = [c.group(1).strip() for c in LAMBDA.finditer(arguments)]
        if not any(captures) and not re.search(r"\bthis\b", arguments):
            continue
        receiver = code[:m.start()].rstrip()
        if receiver.endswith(")"):
            call = code[:opening_paren(code, len(receiver) - 1)].rstrip()
            if re.search(r"\bguarded$", call):
                continue
        number = line_of(m.start())
        if marked(number):
            continue
        yield number, "continues without the guard (guarded(owner, task).then(…)): " + lines[number - 1].strip()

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
            elif kind == "..." and not seen_owner_gone and MARK not in lines[line_of(pos + h.start(1)) - 1]:
                number = line_of(pos + h.start(1))
                yield number, "catch (...) after a wait takes the guard's OwnerGone: " + lines[number - 1].strip()
            pos = matching_brace(code, pos + h.end() - 1) + 1

    owners = self_guarding_owners(code)
    for m in DESTRUCTOR.finditer(code):
        if m.group(1) != m.group(2) or m.group(1) not in owners:
            continue
        first = ""
        if m.group(3).startswith("{"):
            first = code[m.end():matching_brace(code, m.end() - 1)].split(";")[0]
        if re.fullmatch(r"\s*(vq::)?markGone\s*\(\s*this\s*\)\s*", first):
            continue
        number = line_of(m.start())
        yield number, "a guarded owner's destructor marks it gone first (markGone(this);): " + lines[number - 1].strip()


def main():
    folders = [pathlib.Path(arg) for arg in sys.argv[1:]]
    found = 0
    files = 0
    for folder in folders:
        for path in sources(folder):
            files += 1
            for number, text in problems(path):
                found += 1
                print(f"{path.relative_to(folder.parent)}:{number}: {text}")
    if found:
        print(f"{found} waits go around the guard (utils/guarded.h)", file=sys.stderr)
        return 1
    print(f"every wait of the {files} sources goes through the guard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
