#!/usr/bin/env python3
"""Every wait of the application and its tools goes through the one guard, or says why it needs none.

A page can go while its coroutine waits (a back mid-request, a whole-stack replace at sign-out), and
so can a service at the program's end; a coroutine that then reads its object reads freed memory.
So in every source under the given folders each `co_await` is one of:
  - `co_await guarded(owner, task)` (app/core/utils/guarded.h), which ends the coroutine when the
    owner went meanwhile;
  - `co_return co_await …`, after which nothing of the object is read;
  - a line marked `// no object to guard: <why>` (a coroutine that belongs to no object, or holds
    the one it reads), on the wait's line or the line before, unless that line has a wait or a
    handler of its own, which its marker speaks for.
This holds for member coroutines, lambdas and free helpers handed an object alike. A continuation
(`task.then([this] …)`, `QCoro::connect(task, this, [this] …)`, any whose callback captures
something) runs after a wait too: it hangs on a guarded task (`guarded(this, task).then(…)`, whose
callback never runs once the owner has gone) or carries the marker.
A `catch (...)` after a try block that waits lets the guard's OwnerGone through
(`catch (const OwnerGone &) { throw; }` before it), since the handler would read the object, or says
with the marker on its own line why its handler may run for a gone owner (it reads nothing of it). A wait
goes into a local, never straight into a member (`m_x = co_await …`, `m_list.append(co_await …)`):
g++ 12 reads the object as the wait resumes, before the guard has looked.
A coroutine that keeps a wait's failure, or looks again after each step of a loop, may look at its
object by hand after the wait (`if (!self)`), but only through the guard's pointer
(`GuardedPointer<X> self(this)`), which asks what the guard asks: a QPointer to the object itself in
a body that waits (named `self`, or built from `this`) is refused, since it stays set while the
object's destructor and members run.
An owner on which a wait is guarded (`guarded(this, …)`, `guarded(self.data(), …)`, `throwIfGone`,
a `GuardedPointer` to it) counts as gone only once it says so: `QObject::~QObject`, which clears
the guard's pointers, comes after the derived destructor and the members, and a wait that this
teardown ends (a dispose answering a dialog, a member closing what is awaited) would resume inside
it. So such an owner is marked gone before any of it goes: a destructor it writes (in its header or
any source, however qualified) begins with `markGone(this);`, and one that writes none (or only
`= default`) declares `GoneMark m_gone{this};` as the last thing in its class, the first member
destroyed.

Usage: guarded_waits.py DIR... (app/ and tools/ of the tree, judged as one: an owner's destructor or
class may be in another source than its waits; each offending line is printed with its path from the
folder above DIR) and exits 1 when there is one.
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
# return type and the class may themselves be qualified, so the first `Name::name(` is the function's).
DEFINITION = re.compile(r"^[A-Za-z_][^\n;]*?\b(\w+)::(~?\w+)\s*\(", re.M)
# A class's body: `class X {`, `struct VQ_EXPORT X final : public Base {` (not `enum class`).
CLASS = re.compile(r"\b(class|struct)\s+(?:[A-Z][A-Z0-9_]*\s+)?(\w+)\s*(?:final\s*)?(?::(?!:)[^;{}]*)?\{")
# A destructor written out of its class (`X::~X()`, `vq::X::~X() noexcept`) or in it
# (`~X() override {`, `~X() = default;`), with what follows its parentheses.
DESTRUCTOR_OUTSIDE = re.compile(r"^[ \t]*(?:inline\s+)?(?:\w+\s*::\s*)*(\w+)\s*::\s*~\s*(\w+)\s*\(\s*(?:void\s*)?\)", re.M)
DESTRUCTOR_INSIDE = re.compile(r"(?<![\w:~])(?:virtual\s+)?~\s*(\w+)\s*\(\s*(?:void\s*)?\)")
DESTRUCTOR_END = re.compile(r"\s*(?:noexcept\s*(?:\([^()]*\))?\s*)?(?:(?:override|final)\s*)*(=\s*default\s*;|=\s*delete\s*;|;|\{)")
GUARD_CALL = re.compile(r"\b(guarded|throwIfGone)\s*\(")
GUARDED_POINTER = re.compile(r"\bGuardedPointer\b\s*(?:<\s*(?:const\s+)?((?:\w+\s*::\s*)*\w+)\s*>)?")
GONE_MARK = re.compile(r"\b(?:vq\s*::\s*)?GoneMark\s+\w+\s*(?:\{\s*this\s*\}|\(\s*this\s*\))\s*;")
ACCESS_LABELS = re.compile(r"(?:\s*(?:(?:public|protected|private)(?:\s+(?:Q_SLOTS|slots))?|Q_SIGNALS|signals)\s*:)*\s*")
LAMBDA = re.compile(r"\[([^\]\[]*)\]\s*(\(|\{|mutable\b|->)")
# A QPointer named `self`, or one built from `this`: `QPointer<X> self`, `self = QPointer(…)`,
# `QPointer(this)`, `QPointer<X> owner(this)`, `QPointer<X> owner = this`.
QPOINTER_SELF = re.compile(r"\bQPointer\s*(?:<[^;{}()<>]*>)?\s*&?\s*self\b|\bself\s*(?:=|\(|\{)\s*QPointer\b")
QPOINTER_OWN = re.compile(r"\bQPointer\s*<\s*(?:const\s+)?(\w+)\s*>")
QPOINTER_THIS = re.compile(r"\bQPointer\s*(?:<[^;{}()<>]*>)?\s*(?:\w+\s*)?(?:[({]\s*this\s*[)}]|=\s*this\b)")
CONTROL = re.compile(r"\b(if|for|while|switch|catch|return|co_return)\s*$")
# What may stand between a function's parameters and its body.
BEFORE_BODY = re.compile(r"\)\s*(?:(?:const|override|final|mutable|noexcept(?:\s*\([^()]*\))?)\s*)*(?:->[^;{}]*)?$")


def blocks(code: str):
    """Every brace block as (open, close), in the order they open."""
    found = []
    stack = []
    for k, c in enumerate(code):
        if c == "{":
            stack.append(k)
        elif c == "}" and stack:
            found.append((stack.pop(), k))
    for k in stack:
        found.append((k, len(code)))
    return sorted(found)


def top_level_arguments(text: str):
    """A call's arguments split at its own commas."""
    parts, depth, start = [], 0, 0
    for k, c in enumerate(text):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:k])
            start = k + 1
    parts.append(text[start:])
    return parts


class Source:
    """One source: its text, and what the checks need to find in it."""

    def __init__(self, path: pathlib.Path, shown: str):
        self.path = path
        self.shown = shown
        self.raw = path.read_text(encoding="utf-8")
        self.lines = self.raw.split("\n")
        self.code = blank_comments_and_strings(self.raw)
        self.code_lines = self.code.split("\n")
        self.blocks = blocks(self.code)
        self.classes = []  # (name, open, close)
        self.heads = {}  # a class body's open brace: where its `class` is
        for m in CLASS.finditer(self.code):
            if re.search(r"\benum\s*$", self.code[:m.start()]):
                continue
            self.classes.append((m.group(2), m.end() - 1, matching_brace(self.code, m.end() - 1)))
            self.heads[m.end() - 1] = m.start()
        self.definitions = []  # (class, start, body close)
        for m in DEFINITION.finditer(self.code):
            close = matching_paren(self.code, m.end() - 1)
            body = self.code.find("\n{", close)
            if body < 0:
                continue
            # A declaration, or a one-line definition: no body of its own follows.
            depth = 0
            for c in self.code[close + 1:body]:
                depth += {"{": 1, "}": -1}.get(c, 0)
                if c == ";" and depth == 0:
                    break
            else:
                self.definitions.append((m.group(1), m.start(), matching_brace(self.code, body + 1)))

    def line_of(self, pos: int) -> int:
        return self.code.count("\n", 0, pos) + 1

    def text_of(self, number: int) -> str:
        return self.lines[number - 1].strip()

    def marked(self, number: int) -> bool:
        """The wait's line holds the marker, or the line before does and has no wait or handler of
        its own that the marker would speak for (it is alone there, or begins the same statement)."""
        if MARK in self.lines[number - 1]:
            return True
        if number < 2 or MARK not in self.lines[number - 2]:
            return False
        before = self.code_lines[number - 2]
        return not re.search(r"\b(co_await|catch)\b|\.\s*then\s*\(|\bQCoro\s*::\s*connect\b", before)

    def owner_at(self, pos: int):
        """The class whose code `pos` is in: the innermost class body, or the member function."""
        best = None
        for name, open_at, close in self.classes:
            if open_at < pos < close and (best is None or open_at > best[1]):
                best = (name, open_at)
        for name, open_at, close in self.definitions:
            if open_at < pos < close and (best is None or open_at > best[1]):
                best = (name, open_at)
        return best[0] if best else None

    def function_body_at(self, pos: int):
        """The body of the function or lambda that `pos` is in (or whose parameters or captures it
        is in)."""
        # In a lambda's captures: the lambda's body.
        depth = 0
        k = pos
        while k > 0 and self.code[k] not in ";{}":
            if self.code[k] == "]":
                depth += 1
            elif self.code[k] == "[":
                if depth == 0:
                    close = matching(self.code, k, "[", "]")
                    m = re.match(r"\]\s*(?:\(([^()]|\([^()]*\))*\)\s*)?(?:(?:mutable|noexcept)\s*)*(?:->[^;{}]*)?\{", self.code[close:])
                    if m:
                        open_at = close + m.end() - 1
                        return open_at, matching_brace(self.code, open_at)
                    break
                depth -= 1
            k -= 1
        # In a parameter list: the body that follows it.
        depth = 0
        k = pos
        while k > 0 and self.code[k] not in ";{}":
            if self.code[k] == ")":
                depth += 1
            elif self.code[k] == "(":
                if depth == 0:
                    close = matching_paren(self.code, k)
                    rest = self.code[close:]
                    m = re.match(r"\)\s*(?:(?:const|override|final|mutable|noexcept(?:\s*\([^()]*\))?)\s*)*(?:->[^;{}]*)?\{", rest)
                    if m and not CONTROL.search(self.code[:k]):
                        open_at = close + m.end() - 1
                        return open_at, matching_brace(self.code, open_at)
                    break
                depth -= 1
            k -= 1
        for open_at, close in reversed([b for b in self.blocks if b[0] < pos < b[1]]):
            before = self.code[:open_at].rstrip()
            if not BEFORE_BODY.search(before):
                continue
            paren = before.rfind(")")
            if CONTROL.search(self.code[:opening_paren(self.code, paren)]):
                continue
            return open_at, close
        return None


def wait_problems(src: Source):
    code = src.code
    for m in re.finditer(r"\bco_await\b", code):
        after = code[m.end():]
        before = code[:m.start()]
        number = src.line_of(m.start())
        statement = re.split(r"[;{}]", before)[-1].strip()
        if re.search(r"(\bm_\w+|\bthis->\w+)\s*(\[[^]]*\])?\s*([-+*/|&]?=)\s*$", statement) or \
                re.search(r"(\bm_\w+|\bthis->\w+)(\s*(\.|->)\s*\w+)+\s*\(\s*$", statement):
            yield number, "waits straight into a member (await into a local first): " + src.text_of(number)
        if re.match(r"\s*guarded\s*\(", after) or re.search(r"\bco_return\s*$", before):
            continue
        if src.marked(number):
            continue
        yield number, "waits without the guard: " + src.text_of(number)

    continuations = [(m, m.end() - 1, False) for m in re.finditer(r"\.\s*then\s*\(", code)]
    continuations += [(m, m.end() - 1, True) for m in re.finditer(r"\bQCoro\s*::\s*connect\s*\(", code)]
    for m, open_at, is_connect in continuations:
        arguments = code[open_at + 1:matching_paren(code, open_at)]
        if is_connect:
            task, *rest = top_level_arguments(arguments)
            callback = ",".join(rest)
            guarded_task = re.match(r"\s*guarded\s*\(", task) is not None
        else:
            callback = arguments
            receiver = code[:m.start()].rstrip()
            guarded_task = receiver.endswith(")") and \
                re.search(r"\bguarded$", code[:opening_paren(code, len(receiver) - 1)].rstrip()) is not None
        captures = [c.group(1).strip() for c in LAMBDA.finditer(callback)]
        if not any(captures) and not re.search(r"\bthis\b", callback):
            continue
        if guarded_task:
            continue
        number = src.line_of(m.start())
        if src.marked(number):
            continue
        yield number, "continues without the guard (guarded(owner, task).then(…)): " + src.text_of(number)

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
            elif kind == "..." and not seen_owner_gone and MARK not in src.lines[src.line_of(pos + h.start(1)) - 1]:
                number = src.line_of(pos + h.start(1))
                yield number, "catch (...) after a wait takes the guard's OwnerGone: " + src.text_of(number)
            pos = matching_brace(code, pos + h.end() - 1) + 1

    seen = set()
    for pattern in (QPOINTER_SELF, QPOINTER_THIS, QPOINTER_OWN):
        for m in pattern.finditer(code):
            if pattern is QPOINTER_OWN and m.group(1) != src.owner_at(m.start()):
                continue
            body = src.function_body_at(m.start())
            if body is None or "co_await" not in code[body[0]:body[1]]:
                continue
            number = src.line_of(m.start())
            if number in seen:
                continue
            seen.add(number)
            yield number, ("looks at its object through a QPointer, still set while the object's destructor runs "
                           "(GuardedPointer self(this)): " + src.text_of(number))


def guarded_owners(src: Source):
    """The classes on which a wait is guarded in this source, each with where it first is."""
    code = src.code
    found = {}

    def add(name, pos):
        if name and name not in found:
            found[name] = src.line_of(pos)

    for m in GUARD_CALL.finditer(code):
        arguments = code[m.end():matching_paren(code, m.end() - 1)]
        first = top_level_arguments(arguments)[0].strip()
        if first.startswith("{"):
            named = top_level_arguments(first[1:matching_brace(first, 0)])
        else:
            named = [first]
        if any(re.fullmatch(r"\s*(this|self\s*\.\s*data\s*\(\s*\))\s*", n) for n in named):
            add(src.owner_at(m.start()), m.start())
    for m in GUARDED_POINTER.finditer(code):
        if re.search(r"\b(class|struct)\s+$", code[:m.start()]):
            continue
        pointee = m.group(1)
        pointee = re.split(r"\s*::\s*", pointee)[-1] if pointee else None
        if pointee in (None, "QObject", "T"):
            pointee = src.owner_at(m.start())
        if pointee != "GuardedPointer":
            add(pointee, m.start())
    return found


def destructors(src: Source):
    """The destructors written in this source: (class, line, first statement or None when defaulted)."""
    code = src.code
    found = []

    def judge(name, m_end):
        end = DESTRUCTOR_END.match(code, m_end)
        if not end:
            return
        kind = end.group(1)
        number = src.line_of(m_end)
        if kind.startswith("{"):
            open_at = end.end() - 1
            found.append((name, number, code[open_at + 1:matching_brace(code, open_at)].split(";")[0]))
        elif "default" in kind:
            found.append((name, number, None))

    for m in DESTRUCTOR_OUTSIDE.finditer(code):
        if m.group(1) == m.group(2):
            judge(m.group(1), m.end())
    for m in DESTRUCTOR_INSIDE.finditer(code):
        owner = src.owner_at(m.start())
        if owner == m.group(1):
            judge(m.group(1), m.end())
    return found


def class_ends_with_mark(src: Source, open_at: int, close: int) -> bool:
    body = src.code[open_at + 1:close]
    last = None
    for m in GONE_MARK.finditer(body):
        before = body[:m.start()]
        if before.count("{") == before.count("}"):
            last = m
    return last is not None and ACCESS_LABELS.fullmatch(body[last.end():]) is not None


def teardown_problems(all_sources):
    owners = {}
    written = {}
    classes = {}
    for src in all_sources:
        for name, number in guarded_owners(src).items():
            owners.setdefault(name, (src, number))
        for name, number, first in destructors(src):
            written.setdefault(name, []).append((src, number, first))
        for name, open_at, close in src.classes:
            classes.setdefault(name, []).append((src, open_at, close))
    for name in sorted(owners):
        bodies = [d for d in written.get(name, []) if d[2] is not None]
        for src, number, first in bodies:
            if not re.fullmatch(r"\s*(vq\s*::\s*)?markGone\s*\(\s*this\s*\)\s*", first):
                yield src, number, "a guarded owner's destructor marks it gone first (markGone(this);): " + src.text_of(number)
        if bodies:
            continue
        if any(class_ends_with_mark(src, open_at, close) for src, open_at, close in classes.get(name, [])):
            continue
        defaulted = written.get(name)
        if defaulted:
            src, number, _ = defaulted[0]
        elif classes.get(name):
            src, open_at, _ = classes[name][0]
            number = src.line_of(src.heads[open_at])
        else:
            src, number = owners[name]
        yield src, number, ("a guarded owner that writes no destructor ends with its mark (GoneMark m_gone{this};): "
                            + src.text_of(number))


def main():
    folders = [pathlib.Path(arg) for arg in sys.argv[1:]]
    all_sources = []
    for folder in folders:
        for path in sources(folder):
            all_sources.append(Source(path, str(path.relative_to(folder.parent))))
    found = []
    for src in all_sources:
        for number, text in wait_problems(src):
            found.append((src.shown, number, text))
    for src, number, text in teardown_problems(all_sources):
        found.append((src.shown, number, text))
    for shown, number, text in sorted(set(found)):
        print(f"{shown}:{number}: {text}")
    if found:
        print(f"{len(found)} waits go around the guard (utils/guarded.h)", file=sys.stderr)
        return 1
    print(f"every wait of the {len(all_sources)} sources goes through the guard")
    return 0


if __name__ == "__main__":
    sys.exit(main())
