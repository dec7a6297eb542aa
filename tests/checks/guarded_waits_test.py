#!/usr/bin/env python3
"""The wait checker itself: each sample is one source of a tree, and what the checker must say of it.
A checker that stopped seeing a shape would pass every tree silently."""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).with_name("guarded_waits.py")
VIEW_MODEL = "app/features/sample/view_models/sample_view_model.cpp"


def coroutine(body: str, owner: str = "SampleViewModel") -> str:
    return f"QCoro::Task<void> {owner}::run()\n{{\n{body}\n}}\n"


# (what the sample shows, the source's path in the tree, its text, the complaint expected or None
# when it passes)
SAMPLES = [
    ("a plain wait", VIEW_MODEL, coroutine("const auto r = co_await m_repo.load();"), "waits without the guard"),
    ("a guarded wait", VIEW_MODEL, coroutine("const auto r = co_await guarded(this, m_repo.load());"), None),
    ("a guarded wait on two owners", VIEW_MODEL,
     coroutine("const auto r = co_await guarded({this, other.data()}, m_repo.load());"), None),
    ("a wait returned at once", VIEW_MODEL, coroutine("co_return co_await m_repo.load();"), None),
    ("a marked wait", VIEW_MODEL, coroutine("co_await QCoro::sleepFor(1s); // no object to guard: a free function"), None),
    ("a marker on the line before", VIEW_MODEL,
     coroutine("// no object to guard: a free function\nco_await QCoro::sleepFor(1s);"), None),
    ("a wait named in a comment only", VIEW_MODEL, coroutine("// co_await m_repo.load();\nreturn;"), None),
    ("a wait named in a string only", VIEW_MODEL, coroutine('qDebug() << "co_await m_repo.load()";'), None),
    ("a wait straight into a member", VIEW_MODEL, coroutine("m_items = co_await guarded(this, m_repo.load());"),
     "waits straight into a member"),
    ("a wait straight into a member's call", VIEW_MODEL,
     coroutine("m_items.append(co_await guarded(this, m_repo.load()));"), "waits straight into a member"),
    ("a catch-all that takes the guard's end", VIEW_MODEL,
     coroutine("try { co_await guarded(this, m_repo.load()); } catch (...) { m_failed = true; }"),
     "catch (...) after a wait takes the guard's OwnerGone"),
    ("a catch-all after the guard's end is let through", VIEW_MODEL,
     coroutine("try { co_await guarded(this, m_repo.load()); } catch (const OwnerGone &) { throw; } catch (...) { m_failed = true; }"),
     None),
    ("a marked catch-all", VIEW_MODEL,
     coroutine("try { co_await guarded(this, m_repo.load()); } catch (...) { // no object to guard: it only logs\nqDebug() << 1; throw; }"),
     None),
    ("a catch-all after a marked wait",
     VIEW_MODEL, coroutine("try {\nco_await m_repo.load(); // no object to guard: nothing follows\n} catch (...) { m_failed = true; }"),
     "catch (...) after a wait takes the guard's OwnerGone"),
    ("a catch-all around no wait", VIEW_MODEL, coroutine("try { parse(); } catch (...) { m_failed = true; }"), None),

    # Sources outside the folders and names of pages, screen states and view models.
    ("a wait in a data member coroutine", "app/features/sample/data/sample_repository.cpp",
     coroutine("const auto page = co_await m_api.readPage();\nm_cache.insert(page.id, page);", "SampleRepository"),
     "waits without the guard"),
    ("a wait in a feature's own source, then a member read", "app/features/sample/sample_detail.cpp",
     coroutine("const auto detail = co_await m_repository->read(m_id);\nm_shown = detail;", "SampleDetail"),
     "waits without the guard"),
    ("a wait in the shell", "app/shell/sample_binding.cpp",
     coroutine("const bool paid = co_await m_paywall->ask();\nm_router.open(paid);", "SampleBinding"),
     "waits without the guard"),
    ("a wait in the core", "app/core/navigation/sample_guard.cpp",
     coroutine("const bool leave = co_await m_dialog.ask();\nm_leaving = leave;", "SampleGuard"),
     "waits without the guard"),
    ("a wait in a tool", "tools/sample/main.cpp",
     "QCoro::Task<void> run(Sample &sample)\n{\nco_await sample.connect();\nsample.print();\n}\n", "waits without the guard"),
    ("a free helper handed the object", "app/features/sample/helpers/sample_checks.cpp",
     "QCoro::Task<void> finishCheck(SampleController &controller, bool forStart)\n{\n"
     "co_await controller.markChecked();\ncontroller.track(forStart);\n}\n", "waits without the guard"),
    ("a free helper guarding the object it is handed", "app/features/sample/helpers/sample_checks.cpp",
     "QCoro::Task<void> finishCheck(SampleController &controller, bool forStart)\n{\n"
     "co_await guarded(&controller, controller.markChecked());\ncontroller.track(forStart);\n}\n", None),

    # Continuations run after a wait as well.
    ("a continuation reading its object", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\nm_repo.load().then([this](int total) { m_total = total; });\n}\n",
     "continues without the guard"),
    ("a continuation taking the object by reference", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\nm_repo.load().then([&](int total) { m_total = total; });\n}\n",
     "continues without the guard"),
    ("a continuation of a guarded task", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\nguarded(this, m_repo.load()).then([this](int total) { m_total = total; });\n}\n", None),
    ("a continuation that captures nothing", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\nm_repo.load().then([](int total) { qDebug() << total; });\n}\n", None),
    ("a marked continuation", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\n// no object to guard: the queue holds itself\n"
     "m_queue->drain().then([queue = m_queue] { queue->next(); });\n}\n", None),

    # The teardown of an owner that waits guarded on itself.
    ("a guarded owner's destructor that disposes before marking it gone", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\ndispose();\n}\n\n" + coroutine("co_await guarded(this, m_dialog.ask());"),
     "a guarded owner's destructor marks it gone first"),
    ("a guarded owner's destructor left default", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel() = default;\n\n" + coroutine("co_await guarded({this, m_other.data()}, m_dialog.ask());"),
     "a guarded owner's destructor marks it gone first"),
    ("a guarded owner's destructor that marks it gone first", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\nmarkGone(this);\ndispose();\n}\n\n" + coroutine("co_await guarded(this, m_dialog.ask());"),
     None),
    ("the destructor of a class that guards nothing on itself", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\ndispose();\n}\n\n"
     "QCoro::Task<void> OtherState::run()\n{\nco_await guarded(this, m_dialog.ask());\n}\n", None),
]


def run(path: str, text: str):
    with tempfile.TemporaryDirectory() as root:
        tree = pathlib.Path(root)
        for folder in ("app", "tools"):
            (tree / folder).mkdir()
        source = tree / path
        source.parent.mkdir(parents=True, exist_ok=True)
        source.write_text(text, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECKER), str(tree / "app"), str(tree / "tools")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failures = []
    for what, path, text, complaint in SAMPLES:
        code, out = run(path, text)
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
