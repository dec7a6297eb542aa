#!/usr/bin/env python3
"""The wait checker itself: each sample is one source of a tree, and what the checker must say of it.
A checker that stopped seeing a shape would pass every tree silently."""
import pathlib
import subprocess
import sys
import tempfile

CHECKER = pathlib.Path(__file__).with_name("guarded_waits.py")
VIEW_MODEL = "app/features/sample/view_models/sample_view_model.cpp"
HEADER = "app/features/sample/view_models/sample_view_model.h"
TEARDOWN = "app/features/sample/view_models/sample_view_model_teardown.cpp"


def coroutine(body: str, owner: str = "SampleViewModel") -> str:
    return f"QCoro::Task<void> {owner}::run()\n{{\n{body}\n}}\n"


def owner_class(members: str, owner: str = "SampleViewModel") -> str:
    """The class in its header, `members` closing it."""
    return (f"class {owner} : public QObject\n{{\n    Q_OBJECT\npublic:\n    QCoro::Task<void> run();\n\n"
            f"private:\n    void dispose();\n{members}}};\n")


# The destructor of an owner that waits guarded on itself, as it must be written.
MARKED = "SampleViewModel::~SampleViewModel()\n{\nmarkGone(this);\n}\n\n"
GUARDED_RUN = coroutine("co_await guarded(this, m_dialog.ask());\nm_answered = true;")


# (what the sample shows, the source's path in the tree, its text, the complaint expected or None
# when it passes); a sample of several sources gives their paths and texts in one mapping instead.
SAMPLES = [
    ("a plain wait", VIEW_MODEL, coroutine("const auto r = co_await m_repo.load();"), "waits without the guard"),
    ("a guarded wait", VIEW_MODEL, MARKED + coroutine("const auto r = co_await guarded(this, m_repo.load());"), None),
    ("a guarded wait on two owners", VIEW_MODEL,
     MARKED + coroutine("const auto r = co_await guarded({this, other.data()}, m_repo.load());"), None),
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
     MARKED + coroutine("try { co_await guarded(this, m_repo.load()); } catch (const OwnerGone &) { throw; } catch (...) { m_failed = true; }"),
     None),
    ("a marked catch-all", VIEW_MODEL,
     MARKED + coroutine("try { co_await guarded(this, m_repo.load()); } catch (...) { // no object to guard: it only logs\nqDebug() << 1; throw; }"),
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
     MARKED + "void SampleViewModel::refresh()\n{\nguarded(this, m_repo.load()).then([this](int total) { m_total = total; });\n}\n", None),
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
     "a guarded owner that writes no destructor ends with its mark"),
    ("a guarded owner's destructor that marks it gone first", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\nmarkGone(this);\ndispose();\n}\n\n" + coroutine("co_await guarded(this, m_dialog.ask());"),
     None),
    ("the destructor of a class that guards nothing on itself", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\ndispose();\n}\n\n"
     "OtherState::~OtherState()\n{\nmarkGone(this);\n}\n\n"
     "QCoro::Task<void> OtherState::run()\n{\nco_await guarded(this, m_dialog.ask());\n}\n", None),
    ("a guarded owner that writes no destructor", {HEADER: owner_class("    Dialog m_dialog;\n"), VIEW_MODEL: GUARDED_RUN},
     "a guarded owner that writes no destructor ends with its mark"),
    ("a guarded owner that writes no destructor and ends with its mark",
     {HEADER: owner_class("    Dialog m_dialog;\n    GoneMark m_gone{this};\n"), VIEW_MODEL: GUARDED_RUN}, None),
    ("a guarded owner whose destructor is left default and that ends with its mark",
     {HEADER: owner_class("    Dialog m_dialog;\n    vq::GoneMark m_gone{this};\n"),
      VIEW_MODEL: "SampleViewModel::~SampleViewModel() = default;\n\n" + GUARDED_RUN}, None),
    ("a guarded owner whose mark is not its last member",
     {HEADER: owner_class("    GoneMark m_gone{this};\n    Dialog m_dialog;\n"), VIEW_MODEL: GUARDED_RUN},
     "a guarded owner that writes no destructor ends with its mark"),
    ("a guarded owner whose destructor is noexcept and disposes first", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel() noexcept\n{\ndispose();\nmarkGone(this);\n}\n\n" + GUARDED_RUN,
     "a guarded owner's destructor marks it gone first"),
    ("a guarded owner's destructor named with its namespace, disposing first", VIEW_MODEL,
     "vq::SampleViewModel::~SampleViewModel()\n{\ndispose();\n}\n\n" + GUARDED_RUN,
     "a guarded owner's destructor marks it gone first"),
    ("a guarded owner's destructor named with its namespace, marking it gone first", VIEW_MODEL,
     "vq::SampleViewModel::~SampleViewModel() noexcept\n{\nvq::markGone(this);\ndispose();\n}\n\n" + GUARDED_RUN, None),
    ("a guarded owner's destructor in another source than its waits, disposing first",
     {VIEW_MODEL: GUARDED_RUN, TEARDOWN: "SampleViewModel::~SampleViewModel()\n{\ndispose();\n}\n"},
     "a guarded owner's destructor marks it gone first"),
    ("a guarded owner's destructor in another source than its waits, marking it gone first",
     {VIEW_MODEL: GUARDED_RUN, TEARDOWN: "SampleViewModel::~SampleViewModel()\n{\nmarkGone(this);\ndispose();\n}\n"}, None),
    ("a guarded owner written whole in its header, disposing first", HEADER,
     "class SampleViewModel : public QObject\n{\npublic:\n    ~SampleViewModel() override { dispose(); }\n"
     "    QCoro::Task<void> run()\n    {\n        co_await guarded(this, m_dialog.ask());\n        m_answered = true;\n    }\n"
     "private:\n    Dialog m_dialog;\n};\n",
     "a guarded owner's destructor marks it gone first"),
    ("a guarded owner written whole in its header, with no destructor", HEADER,
     "class SampleViewModel : public QObject\n{\npublic:\n"
     "    QCoro::Task<void> run()\n    {\n        co_await guarded(this, m_dialog.ask());\n        m_answered = true;\n    }\n"
     "private:\n    Dialog m_dialog;\n};\n",
     "a guarded owner that writes no destructor ends with its mark"),
    ("a guarded owner written whole in its header, marking it gone first", HEADER,
     "class SampleViewModel : public QObject\n{\npublic:\n    ~SampleViewModel() override\n    {\n        markGone(this);\n"
     "        dispose();\n    }\n"
     "    QCoro::Task<void> run()\n    {\n        co_await guarded(this, m_dialog.ask());\n        m_answered = true;\n    }\n"
     "private:\n    Dialog m_dialog;\n};\n", None),
    ("a guard through `self.data()` in an owner with no destructor",
     {HEADER: owner_class("    Dialog m_dialog;\n", "SampleBridge"),
      "app/features/sample/view_models/sample_bridge.cpp":
      "void SampleBridge::refresh()\n{\nstartDetached([](Handle self) -> QCoro::Task<void> {\n"
      "co_await guarded({self.data(), other}, self->m_dialog.ask());\nself->m_answered = true;\n}(handle()), \"refresh\");\n}\n"},
     "a guarded owner that writes no destructor ends with its mark"),
    ("a guarded owner's pointer to itself, its destructor disposing first", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\ndispose();\n}\n\n"
     + coroutine("const GuardedPointer<SampleViewModel> self(this);\nco_await m_dialog.ask(); // no object to guard: `self` is looked at first\n"
                 "if (!self) {\nco_return;\n}\nm_answered = true;"),
     "a guarded owner's destructor marks it gone first"),

    # A wait is covered by a marker that speaks for it, not by the one of the wait before.
    ("a wait covered only by the marker of the wait before", VIEW_MODEL,
     coroutine("co_await m_first.close(); // no object to guard: nothing of the object is read after it\n"
               "co_await m_repo.load();\nm_loaded = true;"),
     "waits without the guard"),
    ("a wait covered only by the marker of the handler before", VIEW_MODEL,
     coroutine("try {\nco_await guarded(this, m_repo.load());\n} catch (...) { // no object to guard: it only logs\n"
               "co_await m_log.flush();\n}"),
     "waits without the guard"),
    ("a wait whose statement begins with the marker on the line before", VIEW_MODEL,
     coroutine("const Result<int> r = // no object to guard: only the answer is read after it\n    co_await m_repo.load();"), None),

    # QCoro's continuation runs after a wait as well.
    ("a QCoro::connect continuation reading its object", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\nQCoro::connect(m_repo->load(), this, [this](int total) -> void { m_total = total; });\n}\n",
     "continues without the guard"),
    ("a QCoro::connect continuation of a guarded task", VIEW_MODEL,
     MARKED + "void SampleViewModel::refresh()\n{\nQCoro::connect(guarded(this, m_repo.load()), this, [this](int total) { m_total = total; });\n}\n",
     None),
    ("a marked QCoro::connect continuation", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\n// no object to guard: the queue holds itself\n"
     "QCoro::connect(m_queue->drain(), this, [queue = m_queue] { queue->next(); });\n}\n", None),

    # A coroutine that looks at its object by hand does so through the guard's pointer.
    ("a coroutine looking at `self` through a QPointer", VIEW_MODEL,
     coroutine("const QPointer<SampleViewModel> self(this);\nco_await m_dialog.ask(); // no object to guard: `self` is looked at first\n"
               "if (!self) {\nco_return;\n}\nm_answered = true;"),
     "looks at its object through a QPointer"),
    ("a coroutine lambda handed its object as a QPointer", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\nstartDetached([](QPointer<SampleViewModel> self) -> QCoro::Task<void> {\n"
     "co_await self->m_dialog.ask(); // no object to guard: read only through `self`\nif (self) {\nself->m_answered = true;\n}\n"
     "}(this), \"refresh\");\n}\n",
     "looks at its object through a QPointer"),
    ("a coroutine handed a QPointer built from `this`", VIEW_MODEL,
     "void SampleViewModel::refresh()\n{\nauto run = [](auto owner) -> QCoro::Task<void> {\n"
     "co_await owner->m_dialog.ask(); // no object to guard: read only through its QPointer\nif (owner) {\nowner->m_answered = true;\n}\n};\n"
     "startDetached(run(QPointer(this)), \"refresh\");\n}\n",
     "looks at its object through a QPointer"),
    ("a coroutine of a class looking at one of its own through a QPointer", VIEW_MODEL,
     "QCoro::Task<bool> SampleViewModel::mayLeave(QPointer<SampleViewModel> page)\n{\n"
     "const bool allowed = co_await page->m_dialog.ask(); // no object to guard: the page is read only through its QPointer\n"
     "if (page) {\npage->m_asked = true;\n}\nco_return allowed;\n}\n",
     "looks at its object through a QPointer"),
    ("a coroutine looking at `self` through the guard's pointer", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\nmarkGone(this);\ndispose();\n}\n\n"
     + coroutine("const GuardedPointer<SampleViewModel> self(this);\nco_await m_dialog.ask(); // no object to guard: `self` is looked at first\n"
                 "if (!self) {\nco_return;\n}\nm_answered = true;"), None),
    ("a coroutine reading another object through a QPointer", VIEW_MODEL,
     "SampleViewModel::~SampleViewModel()\n{\nmarkGone(this);\n}\n\n"
     + coroutine("QPointer<QNetworkReply> reply = m_network.get(request);\n"
                 "co_await guarded(this, waitForFinished(reply.data()));\nif (reply) {\nm_status = reply->error();\n}"), None),
    ("a QPointer to the object in a callback that does not wait", VIEW_MODEL,
     "void SampleViewModel::listen()\n{\nconst QPointer<SampleViewModel> self(this);\n"
     "m_client.setOnChanged([self] { if (self) { self->refresh(); } });\n}\n", None),
]


def run(path, text):
    """The checker's exit and words on a tree of one source (`path`, `text`), or of several (`path`
    mapping each to its text)."""
    files = path if isinstance(path, dict) else {path: text}
    with tempfile.TemporaryDirectory() as root:
        tree = pathlib.Path(root)
        for folder in ("app", "tools"):
            (tree / folder).mkdir()
        for name, content in files.items():
            source = tree / name
            source.parent.mkdir(parents=True, exist_ok=True)
            source.write_text(content, encoding="utf-8")
        done = subprocess.run([sys.executable, str(CHECKER), str(tree / "app"), str(tree / "tools")],
                              capture_output=True, text=True)
        return done.returncode, done.stdout


def main():
    failures = []
    for sample in SAMPLES:
        if len(sample) == 3:
            (what, path, complaint), text = sample, None
        else:
            what, path, text, complaint = sample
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
