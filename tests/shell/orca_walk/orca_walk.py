#!/usr/bin/python3
"""What a screen reader speaks: Orca over the whole application, driven by real keys.

The walk starts the application (bus_walk_host: the whole application over the local cloud's demo
state, the program of the bus walk), a speech service of its own (speech-dispatcher, speaking
into a PulseAudio null sink) and Orca with a settings folder of its own, in the headless session of
the bus walk (bus_session: its own D-Bus, Xvfb and accessibility bus, a fresh HOME). It types the
keys of a table (orca_table.py) into the window with xdotool, as a user of the reader types them,
and reads what Orca speaks from its debug file (the "SPEECH OUTPUT" entries), as they come.

It waits on states, never for a time. After each key (and each reset, window, reader's focus
command or command of the host) it asks the host program to settle: the host answers once the
window has been given the walk's keys, no page moves and no popup opens or closes, and the frames
after that were drawn; then it sends an event of a probe of its own ("walk probe N", a node of no
tree, whose checked state changes). Orca takes the events of a program in the order they come, so once its debug file tells
that it took the probe, it has said all it says of what the application did before: the key's
words are all there, and the next key goes. A row waits for what must be spoken, up to a bound (a
notice may come later by itself: a row whose words do not come within ROW_WAIT seconds fails with
what Orca said instead); once they came, the walk settles again and judges what must not be said.
Every row that does not hold is a FAIL line with what Orca said; the walk goes on with the next
row, and a scene whose setting-out fails (a control its Tab never reaches) gives up its remaining
rows, each a FAIL line. Keys typed into another program's window (Window) are waited for by what
the bus shows there: until Orca has named the control that program's focus is on.

Orca's settings are its defaults (Orca 43: verbose speech, punctuation "most"), written down so
that a change of them in the package shows here, with two changes: it speaks the position of the
focused row ("3 of 56") as it reads it, and its braille is off (the session has no display for
it). Its own command for the position, Where Am I (keypad Enter), is a key Qt hands on to the
application when Orca answers later than Qt waits (100 ms, often on a loaded machine): it pressed
the focused row.

A warning the application logs is a FAIL line, but three of Qt's own, which come of the reader,
not of the application: Qt's accessibility bridge asks the reader about every key and waits 100 ms
for its answer; when it waits longer Qt warns ("QSpiApplication::keyEventError", and
"notifyKeyboardListenerCallback with no queued key called" for the late answer) and gives the key
to the application all the same. And a reader that listens for the caret (Orca does) hears of
every key typed into a password field with "Sending TextCaretMoved from object that does not
implement text interface": Qt gives no reader a password field's text.

What Orca's speech cannot judge is the bus walk's (tests/shell/bus_walk): where exactly the focus
is, what can be pressed behind a dialog, the extents of a node, whether a press acts once. (A top
card that takes the focus is judged here by where Shift+Tab from the question field goes; what a
typed key runs there is left to the in-process suites.)

A step may also reach the application over the bus, where a user of the reader does so without
keys (SetFocus: the reader's own focus command), or ask its host program (Ask: the balance), or
give the keyboard to another window (Window: the captcha's, a program of its own, which the
session's missing window manager does not focus as it opens).

By hand (after VQ_BUILD_TARGETS="bus_walk_host captcha" scripts/build):

  cd build && ctest -R '^orca_walk$' --output-on-failure
  tests/shell/bus_walk/bus_session /usr/bin/python3 tests/shell/orca_walk/orca_walk.py \\
      build/tests/bus_walk_host [--only TEXT] [--verbose] [--keep DIR]

  --only TEXT   only the scenes whose name holds TEXT (the application starts signed in or out
                as the first of them needs);
  --group NAME  only the scenes of that group of the table (reads, told);
  --verbose     every utterance after every key, not only those of the rows that fail;
  --keep DIR    leaves Orca's debug file, its settings and the application's log in DIR;
  --walk-time S the walk's own bound (WALK_TIME), for a run on code where many rows fail.

Without Orca (no /usr/bin/orca and no Orca for Python) it exits 77, which CTest reports as
skipped, with a line that says so; any other tool missing, or an Orca that does not start, fails.
It ends with one line for each group of the table: how many of its rows hold.

A row: in orca_table.py, a step of a scene with a `row` (what it checks, in words), the regexes
Orca's speech must match (`says`) and must not (`not_says`). To write one, run the scene with
--only and --verbose: it prints what Orca says after each key (write the row as it must be, even
if it fails today). A new scene starts with Reset(PATH) (or goes on where the scene before it
left), reaches its control with TabTo(regex) and types its keys with Key(name).

  python3 orca_walk.py HOST [options]   inside bus_session; HOST: the build's bus_walk_host
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'bus_walk'))
from bus_walk import Host  # noqa: E402  (the host program and its questions, shared)
from modal_focus_walk import Walk as Bus, bus as bus_call  # noqa: E402  (the nodes of the bus, for a reader's SetFocus)
from orca_table import GROUPS, NOWHERE, SCENES, Ask, Heard, Key, Notice, Reset, SetFocus, Skip, TabTo, Type, Window  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# The bound on what is bound to come: a program's start, a page or popup settling.
# A slower build (the sanitizer's) stretches every bound by its factor (tests/CMakeLists.txt).
WAIT_FACTOR = float(os.environ.get('VQ_WAIT_FACTOR') or 1)
PATIENCE = 60 * WAIT_FACTOR
# The bound on a row's words after its key, once everything before was said, on a loaded
# machine (s): what comes later comes by itself (an answer told once it stopped growing).
ROW_WAIT = 15 * WAIT_FACTOR
# At most so many Tabs of a TabTo.
TAB_LIMIT = 40
# The walk's own bound (CTest's is 960 s): the rows not reached by then are FAIL lines. A walk
# whose rows hold takes three minutes on an idle machine, nine or ten on one loaded four times
# over; each row that fails waits for its words.
WALK_TIME = 900 * WAIT_FACTOR
# The exit status CTest reads as "skipped" (SKIP_RETURN_CODE in tests.cmake).
SKIPPED = 77
WINDOW = '砺言'

# Orca's settings: its defaults, written down, and the position of the focused row spoken.
ORCA_SETTINGS = {
    'speechVerbosityLevel': 1,         # VERBOSITY_LEVEL_VERBOSE, Orca's default
    'verbalizePunctuationStyle': 1,    # PUNCTUATION_STYLE_MOST, Orca's default
    'enablePositionSpeaking': True,    # off by default; see the module's text
    'enableKeyEcho': True,             # Orca's default: a key's echo parts what came before it
    'enableSpeech': True,
    'onlySpeakDisplayedText': False,
    'speakDescription': True,
    'messagesAreDetailed': True,
    'enableTutorialMessages': False,
    # No braille display in the session: Orca's braille (its own round of calls to the program at
    # every focus, and a try to reach BrlAPI) is off; what it speaks does not depend on it.
    'enableBraille': False,
}
# The echo Orca speaks for a key, where it speaks one (the arrows have none).
ECHO = {'Tab': 'tab', 'shift+Tab': 'left shift', 'Return': 'return', 'space': 'space', 'Escape': 'escape',
        'Next': 'page down', 'Prior': 'page up', 'F6': 'F6'}
# Qt's warnings that come of the reader, not of the application (see the module's text): a reader
# that answered about a key later than Qt waits; and Qt's bridge telling a reader that listens for
# caret moves of one in a password field, whose text Qt gives no reader (so no text interface).
READER_MADE = ('QSpiApplication::keyEventError', 'notifyKeyboardListenerCallback with no queued key called',
               'Sending TextCaretMoved from object that does not implement text interface')

ENTRY = re.compile(r'^\d\d:\d\d:\d\d\.\d{6} - ')
SPOKEN = re.compile(r"^SPEECH OUTPUT: '(.*?)'(?: voice=\w+)?\s*(?:\{.*\})?\s*$", re.S)
# What Orca's event manager writes of the host's probe (its checked state changes, an event Orca
# neither lets go while it falls behind nor prunes from its queue in a flood): as the event comes
# (then whether it is queued or let go), and as it is taken from the queue.
PROBE = r'object:state-changed:checked (?:for )?\[label \| walk probe (\d+)\]'
PROBE_CAME = re.compile(r'^EVENT MANAGER: ' + PROBE + ' in ')
PROBE_QUEUED = re.compile(r'^EVENT MANAGER: Queueing ' + PROBE)
PROBE_TAKEN = re.compile(r'^EVENT MANAGER: Dequeued ' + PROBE)
LET_GO = re.compile(r'^(?:EVENT MANAGER: Ignoring|ERROR: Event is from)')


class Speech:
    """What Orca speaks, read from its debug file as it grows: one utterance per "SPEECH OUTPUT"
    entry (an entry's text of several lines goes on in lines indented by 18 spaces); and how far
    Orca has come with the host's probes."""

    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.partial = b''
        self.spoken = []
        # The probes Orca took, and those it let go unqueued.
        self.taken = 0
        self.let_go = set()
        # The probe that came last, until Orca said whether it queued it.
        self.came = None

    def poll(self):
        try:
            with open(self.path, 'rb') as file:
                file.seek(self.offset)
                data = file.read()
        except FileNotFoundError:
            return
        if not data:
            return
        self.offset += len(data)
        data = self.partial + data
        cut = data.rfind(b'\n') + 1
        self.partial = data[cut:]
        entry = None
        for line in data[:cut].decode('utf-8', 'replace').split('\n')[:-1]:
            if ENTRY.match(line):
                self.take(entry)
                entry = [line[ENTRY.match(line).end():]]
            elif entry is not None and line.startswith(' ' * 18):
                entry.append(line[18:])
            else:
                self.take(entry)
                entry = None
        # Orca writes an entry whole, its last line ending it.
        self.take(entry)

    def take(self, entry):
        if entry is None:
            return
        found = SPOKEN.match('\n'.join(entry))
        if found:
            self.spoken.append(found.group(1).strip())
            return
        line = entry[0]
        if self.came is not None and (PROBE_QUEUED.match(line) or LET_GO.match(line)):
            if LET_GO.match(line):
                self.let_go.add(self.came)
            self.came = None
        if PROBE_CAME.match(line):
            self.came = int(PROBE_CAME.match(line).group(1))
        elif PROBE_TAKEN.match(line):
            self.taken = max(self.taken, int(PROBE_TAKEN.match(line).group(1)))

    def wait_probe(self, probe, bound):
        """Until Orca took the probe: True; False once it let it go unqueued (it found the probe
        gone: the application did not answer it); None when the bound passed first."""
        end = time.time() + bound
        while True:
            self.poll()
            if self.taken >= probe:
                return True
            if probe in self.let_go:
                return False
            if time.time() > end:
                return None
            time.sleep(0.02)

    def wait_for(self, text, bound):
        end = time.time() + bound
        while time.time() < end:
            self.poll()
            if any(text in line for line in self.spoken):
                return True
            time.sleep(0.1)
        return False


class Program(Host):
    """The application's host program (bus_walk_host), with the warnings it logs on its error
    output taken as they come, each with the step it came in."""

    def __init__(self, program, arguments, log):
        self.process = subprocess.Popen([program, *arguments], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, encoding='utf-8', errors='replace')
        self.warnings = []
        self.step = 'start'
        self.log = log
        self.reader = threading.Thread(target=self.read_errors, daemon=True)
        self.reader.start()

    def read_errors(self):
        for line in self.process.stderr:
            self.log.write(line)
            self.log.flush()
            if line.startswith('bus-walk-host: warning: '):
                self.warnings.append((self.step, line[len('bus-walk-host: warning: '):].strip()))


def showing(root, name, role):
    """The showing node of that name and role under `root`, looking into showing nodes only (a
    card shows for seconds; the whole tree of a live session takes longer to read)."""
    try:
        if not root.getState().contains(pyatspi.STATE_SHOWING):
            return None
        if root.name == name and root.getRoleName() == role:
            return root
        children = [root.getChildAtIndex(i) for i in range(root.childCount)]
    except Exception:  # noqa: BLE001 (a node gone meanwhile)
        return None
    for child in children:
        found = showing(child, name, role) if child is not None else None
        if found is not None:
            return found
    return None


def program_of_window(title):
    """The program on the bus with a window of that title, or None (it ended)."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            program = desktop.getChildAtIndex(i)
            if program is not None and any(program.getChildAtIndex(j).name == title for j in range(program.childCount)):
                return program
        except Exception:  # noqa: BLE001 (a program gone meanwhile)
            continue
    return None


class Failed(Exception):
    """A scene's setting-out did not come about: its remaining rows are not judged."""


class Walk:
    def __init__(self, host, speech, orca, verbose, deadline):
        self.host, self.speech, self.orca = host, speech, orca
        self.verbose = verbose
        self.deadline = deadline
        self.scene = ''
        self.group = ''
        # Per group: the rows judged and the rows that failed.
        self.rows = {}
        self.failed = {}
        self.failures = []
        # The time spent waiting for the words of rows that failed (what a walk that passes saves).
        self.waited = 0
        # Where what Orca spoke after the last step began, when that step was a Reset.
        self.reset_mark = None
        # The mark and key of the last step that typed a key (or waited for a card).
        self.last = 0, None
        # The programs a scene's Window steps started (other programs' windows), ended with it.
        self.programs = []
        # The keys typed into the application's window so far, as its host counts them; and the
        # title of the window that has the keyboard.
        self.keys = 0
        self.keyboard = WINDOW

    def count(self, failed=False):
        self.rows[self.group] = self.rows.get(self.group, 0) + 1
        if failed:
            self.failed[self.group] = self.failed.get(self.group, 0) + 1

    def fail(self, text):
        """A row that does not hold: a FAIL line naming its group and scene."""
        self.count(failed=True)
        self.record(f'FAIL [{self.group}: {self.scene}] {text}')

    def record(self, line):
        self.failures.append(line)
        print(line, flush=True)

    def alive(self):
        if self.orca.poll() is not None:
            raise RuntimeError(f'Orca ended ({self.orca.returncode})')

    # ---- settling ------------------------------------------------------------------------------
    def settle(self):
        """Until the application is done with what it was given (its host says so) and Orca has
        taken all the application sent it by then (it took the host's probe that came after)."""
        self.alive()
        keyboard = ' keyboard' if self.keyboard == WINDOW else ''
        for _ in range(3):
            answer = self.host.ask(f'settle {self.keys} {PATIENCE / 2:.0f}{keyboard}')
            if answer.get('error'):
                raise Failed(f'the application did not settle: {answer["error"]}')
            taken = self.speech.wait_probe(answer['probe'], PATIENCE)
            if taken:
                return
            if taken is None:
                raise Failed(f'Orca did not take the application\'s events within {PATIENCE:.0f} s')
            # Let go unqueued: once more.
        raise Failed('Orca let the application\'s probe go three times')

    def settle_elsewhere(self, mark, key):
        """After a key typed into another program's window: until Orca has named the control the
        bus shows that program's focus on, after the key's echo (where the focus is on nothing
        named: until Orca said something of the key), or the program ended."""
        self.settle()
        end = time.time() + PATIENCE
        bus = Bus()
        while time.time() < end:
            self.speech.poll()
            program = program_of_window(self.keyboard)
            if program is None:
                return
            try:
                focused = bus.focused(program)
                name = bus_call(lambda: focused.name) if focused is not None else ''
            except Exception:  # noqa: BLE001 (a node gone meanwhile: looked at again)
                name = None
            echoed = ECHO.get(key) is None or ECHO[key] in self.speech.spoken[mark:]
            spoken = self.after(mark, key)
            if echoed and name is not None and (name in '\n'.join(spoken) if name else spoken):
                return
            time.sleep(0.05)
        raise Failed(f'Orca named nothing of what the window {self.keyboard} has the focus on')

    # ---- the window and the keys ---------------------------------------------------------------
    def focus_window(self, title=WINDOW):
        end = time.time() + PATIENCE
        while True:
            found = subprocess.run(['xdotool', 'search', '--name', f'^{re.escape(title)}$'], capture_output=True, text=True).stdout.split()
            if found:
                subprocess.run(['xdotool', 'windowfocus', '--sync', found[-1]], check=True)
                self.keyboard = title
                return
            if time.time() > end:
                raise Failed(f'no window titled {title}')
            time.sleep(0.2)

    def press(self, key):
        """Types `key` (Orca has said all it says of what came before), and waits until it has
        said all it says of it; the index of what it spoke after the key."""
        self.alive()
        mark = len(self.speech.spoken)
        subprocess.run(['xdotool', 'key', key], check=True)
        if self.keyboard == WINDOW:
            self.keys += 1
            self.settle()
        else:
            self.settle_elsewhere(mark, key)
        return mark

    def after(self, mark, key):
        """What Orca spoke for the key typed at `mark`: after its echo, where the key has one and
        it came (what came before it belongs to what happened before the key)."""
        spoken = self.speech.spoken[mark:]
        echo = ECHO.get(key)
        if echo is not None:
            for i, text in enumerate(spoken):
                if text == echo:
                    return spoken[i + 1:]
        return spoken

    def told(self, mark, key):
        """What Orca spoke for a key, for a reader of the walk's lines."""
        echo = ECHO.get(key)
        spoken = ' | '.join(f"'{line}'" for line in self.after(mark, key)) or 'nothing'
        if echo is None:
            return spoken
        if echo in self.speech.spoken[mark:]:
            return f'(its echo "{echo}", then) {spoken}'
        return f'(no echo of the key) {spoken}'

    def wait_settled(self):
        """Until no popup is opening or open and the pages stand still (as the host sees it)."""
        end = time.time() + PATIENCE
        while True:
            scene = self.host.ask('scene')
            popups = [popup for popup in scene['popups'] if popup['kind'] != 'notices']
            if not popups and not scene['busy']:
                return
            if time.time() > end:
                raise Failed('popups still open: ' + ', '.join(popup['at'] for popup in popups))
            time.sleep(0.2)

    # ---- the steps -----------------------------------------------------------------------------
    def reset(self, step):
        """The host's reset; what Orca says of the focus after it, if it moved, is all said once
        the walk settled (a TabTo after it looks there first)."""
        mark = len(self.speech.spoken)
        self.host.ask(f'reset {step.path}')
        self.wait_settled()
        self.focus_window()
        self.settle()
        self.reset_mark = mark

    def tab_to(self, step):
        """Tab (or Shift+Tab) until what one Tab speaks matches the step's target; that speech is
        its row's."""
        target = re.compile(step.target, re.M)
        key = 'shift+Tab' if step.back else 'Tab'
        if self.reset_mark is not None and target.search('\n'.join(self.speech.spoken[self.reset_mark:])):
            # The reset left the focus on the target: one step away from it, and the Tab back
            # to it is the row's (rather than the whole way round).
            self.press('Tab' if step.back else 'shift+Tab')
        for _ in range(TAB_LIMIT):
            mark = self.press(key)
            if target.search('\n'.join(self.after(mark, key))):
                return mark, key
        raise Failed(f'{TAB_LIMIT} {key}s did not reach /{step.target}/')

    def type(self, step):
        self.alive()
        subprocess.run(['xdotool', 'type', '--delay', '40', step.text], check=True)
        # One key for each character (its Shift is none of them).
        self.keys += len(step.text)
        self.settle()

    def window(self, step):
        """The keyboard given to the window of that title, once it shows (the session has no
        window manager to give it to a window that opens); what Orca says of it waited for, or
        with a `row`, judged."""
        self.alive()
        if step.program:
            self.programs.append(subprocess.Popen(step.program, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        mark = len(self.speech.spoken)
        self.focus_window(step.title)
        if step.title == WINDOW:
            self.settle()
        else:
            # A window that opened by a key took the keyboard itself, maybe before this step:
            # what Orca said of its focus since that key counts.
            self.settle_elsewhere(min(mark, self.last[0]) if not step.program else mark, None)
        return mark, f'the window {step.title}'

    def set_focus(self, step):
        """A reader's SetFocus on the control, and what Orca says of it waited for."""
        self.alive()
        bus = Bus()
        try:
            app = bus.app('velmotin')
            end = time.time() + 10
            node = None
            while node is None:
                node = showing(app, step.name, step.role)
                if node is None and time.time() > end:
                    raise Failed(f'no {step.role} "{step.name}" shows')
            bus.set_focus(node)
        except AssertionError as error:
            raise Failed(str(error)) from None
        self.settle()

    def notice(self, step):
        """Until a top card offering the step's action shows (a fresh one: once the one shown went;
        with a `text`, one whose title or message holds it); what Orca said from then on is the
        row's."""
        def shows():
            return any(notice['kind'] == 'card' and notice['action'] == step.action
                       and (step.text is None or re.search(step.text, notice['text'] + '\n' + notice.get('message', '')))
                       for notice in self.host.ask('scene')['notices'])

        end = time.time() + PATIENCE
        while step.fresh and shows():
            if time.time() > end:
                raise Failed(f'the top card offering "{step.action}" did not go')
            time.sleep(0.2)
        mark = len(self.speech.spoken)
        end = time.time() + 2 * PATIENCE
        while not shows():
            if time.time() > end:
                raise Failed(f'no top card offering "{step.action}"{f" of /{step.text}/" if step.text else ""} came')
            time.sleep(0.2)
            self.speech.poll()
        # (Without a row the key after it comes at once: the card shows for seconds; the key's
        # echo parts what was said of the card from what the key brings.)
        return mark, 'the card'

    def heard(self, step):
        """What Orca speaks by itself from now on: the row's words waited for up to the step's
        bound (something that comes in its own time), then what must not be said."""
        self.alive()
        mark = len(self.speech.spoken)
        return mark, 'nothing typed'

    def skip(self, step):
        """Return on the step's target when a dialog shows; the mark and key of that Return, or,
        when none shows, of the key before."""
        if not any(popup['kind'] == 'dialog' for popup in self.host.ask('scene')['popups']):
            return self.last
        self.tab_to(TabTo(step.target))
        return self.key(Key('Return', row=step.row))

    def key(self, step):
        return self.press(step.key), step.key

    def judge(self, step, mark, key, within=ROW_WAIT):
        """The step's row: its words waited for (up to `within` seconds), then, once the walk
        settled again, what must not be said."""
        says = [re.compile(pattern, re.M) for pattern in step.says]
        begun = time.time()
        end = begun + within
        while True:
            self.speech.poll()
            spoken = self.after(mark, key)
            missing = [pattern.pattern for pattern in says if not pattern.search('\n'.join(spoken))]
            if not missing or time.time() > end:
                break
            time.sleep(0.05)
        if not missing:
            # What came with the words is said too.
            self.settle()
        else:
            self.waited += time.time() - begun
        text = '\n'.join(self.after(mark, key))
        spoken = self.told(mark, key)
        problems = [f'did not say /{pattern}/' for pattern in missing]
        problems += [f'said /{pattern}/' for pattern in [*step.not_says, NOWHERE] if re.search(pattern, text, re.M)]
        if problems:
            self.fail(f'{step.row} ({key}): {"; ".join(problems)}\n    Orca said: {spoken}')
        else:
            self.count()
            print(f'pass [{self.group}: {self.scene}] {step.row}', flush=True)
            if self.verbose:
                print(f'    Orca said: {spoken}', flush=True)

    def run(self, scene):
        try:
            self.run_steps(scene)
        finally:
            while self.programs:
                stop(self.programs.pop())

    def run_steps(self, scene):
        self.scene = scene.name
        self.group = scene.group
        self.host.step = f'{scene.group}: {scene.name}'
        steps = list(scene.steps)
        while steps:
            step = steps.pop(0)
            if time.time() > self.deadline:
                steps.insert(0, step)
                self.give_up(steps, 'the walk ran out of its time')
                return
            try:
                if isinstance(step, Reset):
                    self.reset(step)
                    continue
                if isinstance(step, Type):
                    self.type(step)
                    continue
                if isinstance(step, Ask):
                    mark = len(self.speech.spoken)
                    answer = self.host.ask(step.command)
                    if isinstance(answer, dict) and answer.get('error'):
                        raise Failed(f'the host answered "{step.command}" with: {answer["error"]}')
                    if self.verbose:
                        print(f'    [{self.scene}] {step.command}: {answer}', flush=True)
                    if step.row is not None:
                        self.judge(step, mark, 'the host', within=(step.within or ROW_WAIT / WAIT_FACTOR) * WAIT_FACTOR)
                    else:
                        self.settle()
                    continue
                if isinstance(step, SetFocus):
                    self.set_focus(step)
                    continue
                if not isinstance(step, TabTo):
                    self.reset_mark = None
                if isinstance(step, Notice):
                    mark, key = self.notice(step)
                elif isinstance(step, Heard):
                    mark, key = self.heard(step)
                elif isinstance(step, Skip):
                    mark, key = self.skip(step)
                elif isinstance(step, Window):
                    mark, key = self.window(step)
                else:
                    mark, key = self.tab_to(step) if isinstance(step, TabTo) else self.key(step)
                self.last = mark, key
                self.reset_mark = None
                if self.verbose and step.row is None:
                    print(f'    [{self.scene}] {key}: {self.told(mark, key)}', flush=True)
                if step.row is not None:
                    self.judge(step, mark, key, within=step.within * WAIT_FACTOR if isinstance(step, Heard) else ROW_WAIT)
            except Failed as failure:
                if getattr(step, 'row', None) is not None:
                    self.fail(f'{step.row}: {failure}')
                else:
                    self.record(f'FAIL [{self.group}: {self.scene}] setting out: {failure}')
                self.give_up(steps, 'a step before it failed')
                return

    def give_up(self, steps, why):
        for step in steps:
            if getattr(step, 'row', None) is not None:
                self.fail(f'{step.row}: not judged, {why}')


def start_speech_service(folder, procs):
    """PulseAudio with a null sink, and speech-dispatcher over it, both of the session (Orca would
    start a speech-dispatcher of its own that outlives the walk)."""
    if shutil.which('pulseaudio'):
        procs.append(subprocess.Popen(['pulseaudio', '--daemonize=no', '--exit-idle-time=-1', '-n', '--disable-shm=true',
                                       '--load=module-null-sink sink_name=orca_walk', '--load=module-native-protocol-unix'],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    socket = os.path.join(os.environ['XDG_RUNTIME_DIR'], 'speech-dispatcher', 'speechd.sock')
    procs.append(subprocess.Popen(['speech-dispatcher', '--run-single', '--timeout', '0', '--log-dir', folder],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
    end = time.time() + PATIENCE
    while not os.path.exists(socket):
        if procs[-1].poll() is not None or time.time() > end:
            raise RuntimeError('speech-dispatcher did not start')
        time.sleep(0.1)


def start_orca(folder):
    prefs = os.path.join(folder, 'orca')
    os.makedirs(prefs)
    with open(os.path.join(prefs, 'user-settings.conf'), 'w') as file:
        json.dump({'general': ORCA_SETTINGS, 'profiles': {'default': {'profile': ['Default', 'default']}},
                   'pronunciations': {}, 'keybindings': {}}, file, indent=4)
    debug = os.path.join(folder, 'orca-debug.out')
    # Orca's own words in English, whatever the machine's language.
    environment = {key: value for key, value in os.environ.items() if key not in ('LANGUAGE', 'LC_MESSAGES')}
    environment.update(LANG='C.UTF-8', LC_ALL='C.UTF-8')
    orca = subprocess.Popen([sys.executable, os.path.join(HERE, 'orca_reader.py'), prefs, debug], env=environment,
                            stdout=open(os.path.join(folder, 'orca.out'), 'w'), stderr=subprocess.STDOUT)
    return orca, Speech(debug)


def stop(process, grace=5):
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('host')
    parser.add_argument('--only', default='')
    parser.add_argument('--group', choices=sorted(GROUPS))
    parser.add_argument('--verbose', action='store_true')
    parser.add_argument('--keep')
    parser.add_argument('--walk-time', type=float, default=WALK_TIME)
    options = parser.parse_args()
    scenes = [scene for scene in SCENES if options.only in scene.name and options.group in (None, scene.group)]
    if not scenes:
        print(f'orca walk: no scene is named with "{options.only}"')
        return 2

    # Skipped only where Orca is not installed at all; an Orca that is there but does not load, or
    # the other tools missing beside it, is a setup to mend, and fails.
    loads = subprocess.run([sys.executable, '-c', 'import orca.orca'], capture_output=True, text=True)
    if loads.returncode != 0 and shutil.which('orca') is None:
        print('orca walk: SKIP: Orca is not installed (the package orca, which scripts/setup installs): '
              'nothing of what a screen reader speaks was judged')
        return SKIPPED
    if loads.returncode != 0:
        print(f'orca walk: FAIL: Orca is installed but does not load: {loads.stderr.strip()[-400:]}')
        return 1
    missing = [tool for tool in ('speech-dispatcher', 'xdotool') if shutil.which(tool) is None]
    if missing:
        print(f'orca walk: {", ".join(missing)} missing (scripts/setup installs them)')
        return 1

    # Stopped (CTest's bound, a user's ^C): everything it started stops with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    started = time.time()
    folder = tempfile.mkdtemp(prefix='orca-walk.')
    services = []
    orca = None
    status = 0
    code = 0
    log = open(os.path.join(folder, 'host.log'), 'w')
    host = None
    walk = None
    try:
        # A resume for the first-run flow's import to pick: the application's file dialog opens in
        # the session's home folder.
        with open(os.path.join(os.environ['HOME'], 'resume.pdf'), 'wb') as resume:
            resume.write(b'%PDF-1.4\n')
        start_speech_service(folder, services)
        host = Program(options.host, ['--signed-in'] if scenes[0].signed_in else [], log)
        if not host.ready():
            raise RuntimeError('the application did not start')
        orca, speech = start_orca(folder)
        if not speech.wait_for('Screen reader on.', PATIENCE):
            raise RuntimeError('Orca did not start')
        walk = Walk(host, speech, orca, options.verbose, started + options.walk_time)
        # The window given the keyboard: Orca speaks it and its focus.
        walk.focus_window()
        walk.settle()
        for scene in scenes:
            begun = time.time()
            walk.run(scene)
            if options.verbose:
                print(f'    [{scene.name}] {time.time() - begun:.0f} s', flush=True)
    except Exception as error:  # noqa: BLE001 (the walk's failure, whatever it is, is a line)
        where = f'{walk.group}: {walk.scene}' if walk and walk.scene else 'start'
        print(f'FAIL [{where}] {type(error).__name__}: {error}', flush=True)
        status = 1
    finally:
        # The reader first: the application's end is no screen of the table.
        if orca is not None:
            stop(orca)
        if host is not None:
            code = host.quit()
            host.reader.join(timeout=PATIENCE)
        for process in reversed(services):
            stop(process)
        log.close()
        if options.keep:
            shutil.copytree(folder, options.keep, dirs_exist_ok=True)
        shutil.rmtree(folder, ignore_errors=True)
    # Exit 3: the application logged warnings, judged here one by one.
    warnings = [(step, text) for step, text in (host.warnings if host else []) if not any(mark in text for mark in READER_MADE)]
    for step, text in warnings:
        print(f'FAIL [{step}] the application warned: {text[:240]}', flush=True)
    if code not in (0, 3):
        print(f'orca walk: the application ended with {code}')
        status = 1
    if (walk and walk.failures) or warnings:
        status = 1
    for group in dict.fromkeys(scene.group for scene in scenes):
        rows = walk.rows.get(group, 0) if walk else 0
        failed = walk.failed.get(group, 0) if walk else 0
        print(f'orca walk: {group} ({GROUPS[group]}): {rows - failed} of {rows} rows hold', flush=True)
    waited = f' ({walk.waited:.0f} s of it waiting for the words of rows that failed)' if walk and walk.waited else ''
    print(f'orca walk: {"PASS" if status == 0 else "FAIL"}'
          f'{f", {len(warnings)} warnings" if warnings else ""}, in {time.time() - started:.0f} s{waited}', flush=True)
    return status


if __name__ == '__main__':
    sys.exit(main())
