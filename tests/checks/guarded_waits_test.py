#!/usr/bin/env python3
"""The wait checker itself: each sample is one coroutine body in a view model's source, and what the
checker must say of it. A checker that stopped seeing a shape would pass every tree silently."""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).with_name("guarded_waits.py")

# (what the sample shows, its body, the complaint expected or None when it passes)
SAMPLES = [
    ("a plain wait", "const auto r = co_await m_repo.load();", "waits without the guard"),
    ("a guarded wait", "const auto r = co_await guarded(this, m_repo.load());", None),
    ("a guarded wait on two owners", "const auto r = co_await guarded({this, other.data()}, m_repo.load());", None),
    ("a wait returned at once", "co_return co_await m_repo.load();", None),
    ("a marked wait", "co_await QCoro::sleepFor(1s); // no object to guard: a free function", None),
    ("a marker on the line before", "// no object to guard: a free function\nco_await QCoro::sleepFor(1s);", None),
    ("a wait named in a comment only", "// co_await m_repo.load();\nreturn;", None),
    ("a wait named in a string only", 'qDebug() << "co_await m_repo.load()";', None),
    ("a wait straight into a member", "m_items = co_await guarded(this, m_repo.load());", "waits straight into a member"),
    ("a wait straight into a member's call", "m_items.append(co_await guarded(this, m_repo.load()));", "waits straight into a member"),
    ("a catch-all that takes the guard's end",
     "try { co_await guarded(this, m_repo.load()); } catch (...) { m_failed = true; }",
     "catch (...) after a wait takes the guard's OwnerGone"),
    ("a catch-all after the guard's end is let through",
     "try { co_await guarded(this, m_repo.load()); } catch (const OwnerGone &) { throw; } catch (...) { m_failed = true; }",
     None),
    ("a catch-all around no wait", "try { parse(); } catch (...) { m_failed = true; }", None),
]


def run(body: str):
    with tempfile.TemporaryDirectory() as root:
        app = pathlib.Path(root) / "app"
        source = app / "features" / "sample" / "view_models" / "sample_view_model.cpp"
        source.parent.mkdir(parents=True)
        source.write_text("QCoro::Task<void> SampleViewModel::run()\n{\n" + body + "\n}\n", encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECKER), str(app)], capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failures = []
    for what, body, complaint in SAMPLES:
        code, out = run(body)
        if complaint is None and code != 0:
            failures.append(f"{what}: flagged though it is sound:\n{out}")
        elif complaint is not None and (code != 1 or complaint not in out):
            failures.append(f"{what}: expected '{complaint}', the checker said (exit {code}):\n{out}")
    for failure in failures:
        print("FAIL " + failure)
    print(f"{len(SAMPLES) - len(failures)} of {len(SAMPLES)} samples judged as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
