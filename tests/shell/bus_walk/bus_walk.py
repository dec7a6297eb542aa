#!/usr/bin/python3
"""The application as a screen reader and voice control meet it: over the accessibility bus
(AT-SPI), through the client library screen readers use, not through Qt's in-process interfaces.

One walk over the screens of the application (bus_walk_host: the whole application over the local
cloud's demo state), first as a new account (the compact sign-in with its code screen, the
first-run flow, the paywall it ends in, Home), then as the demo account. On every screen it meets,
and with every dialog, menu and list it opens, these rules hold (check_screen):
  - every text a sighted user reads there (drawn, not empty, more than a mark: the host lists
    them) is read over the bus at its place: by its own node, or by the name, description or text
    of a node around it (the button or row it lies in);
  - every control has a name, and no two controls that can be pressed share one (except the few
    that do the same thing, SAME_ACTION); each offers each of its actions once, and a press or
    toggle besides the focus;
  - every dialog, menu and popup is a named node of its own; a modal panel (a dialog, a sheet, a
    drawer, a menu, a page shown over the one beneath) leaves nothing behind it actionable, and
    holds the keyboard focus on a control of its own (or of a list it opened);
  - the node with the keyboard focus shows, at its real place;
  - a toast or a top card is read as a notification, inside no dialog, and each action it offers
    is a push button with a press;
  - a page tab list is named and holds page tabs, one of them selected; a page tab stands in one;
  - a page's title (the largest bold text that no control reads) and a dialog's title (a text that
    shows its name) are read as headings;
  - a Chinese name or description joins its parts with "，", never with an ASCII comma;
  - no warning is logged, of the application, of QML or of Qt itself (the host reports them).
Besides, presses act as a click does, once (tabs, picker rows, list rows, a combo box's rows, a
check box's toggle), Escape gives the focus back to a control, and the walk's tables check the
states that tell a choice (checked, selected). Every rule or row that does not hold is printed as
a FAIL line with its step; a step that fails (its screen never comes, the bus gives up) is a FAIL
line too, and the walk goes on with the next screen (the host resets the application there).

  bus_session python3 bus_walk.py HOST   HOST: the bus_walk_host program of the build
"""
import collections
import json
import os
import re
import select
import subprocess
import sys
import time
import traceback

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modal_focus_walk import WAIT_FACTOR, Walk, bus, deadline  # noqa: E402  (the bus, the keys and the sign-in, shared)

# The bound on a wait for something that is bound to come (the machine may be loaded). Every bound
# here is that of an ordinary run: deadline() stretches it by the run's factor.
PATIENCE = 60
# The bound on a screen's settling (a list filling, a page's transition) before its rules must hold.
SETTLE = 10

STATES = {
    'checked': pyatspi.STATE_CHECKED, 'selected': pyatspi.STATE_SELECTED, 'focused': pyatspi.STATE_FOCUSED,
    'expanded': pyatspi.STATE_EXPANDED, 'expandable': pyatspi.STATE_EXPANDABLE, 'modal': pyatspi.STATE_MODAL,
    'checkable': pyatspi.STATE_CHECKABLE, 'selectable': pyatspi.STATE_SELECTABLE, 'editable': pyatspi.STATE_EDITABLE,
    'enabled': pyatspi.STATE_ENABLED, 'showing': pyatspi.STATE_SHOWING,
}
# The actions that act: a press or a toggle (voice control's "click"), or a step.
ACTING = ('Press', 'Toggle')
STEPPING = ('Increase', 'Decrease')
# Roles a reader offers to act on, and those of the other controls (fields, sliders, scroll bars).
CONTROL_ROLES = ('push button', 'page tab', 'check box', 'radio button', 'toggle button', 'menu item', 'list item', 'combo box', 'link')
VALUE_ROLES = ('text', 'entry', 'password text', 'slider', 'spin button', 'scroll bar')
# Roles of the nodes a dialog, sheet, drawer, menu, popup list or a layer of notices is to a reader.
PANEL_ROLES = ('dialog', 'popup menu', 'menu', 'alert', 'window', 'list', 'notification', 'page tab list')
# Popups that leave what is behind them in reach (a combo box's list, a tooltip, the layers of the
# toasts and top cards: read by the notices' own rule).
NON_MODAL_POPUPS = ('list', 'tooltip', 'notices')
# Names two controls of one screen may share, because they do the same thing: Home's "导入简历"
# beside the resume and under "这场可能会问" both import a resume; a dialog's "关闭" at its top and
# at its foot both close it. (A control inside another of its name, a row's own switch, is one
# control to its user too.)
SAME_ACTION = {'导入简历', '关闭'}
# The walk's own bound (CTest's is 900 s, both stretched by the run's factor): the steps not begun
# by then are FAIL lines.
WALK_TIME = 720
# A title stands out by its size and weight: a text drawn at least this high (px) and this bold
# on a page, that no control reads, is its title.
TITLE_SIZE = 24
TITLE_WEIGHT = 700
# An ASCII comma inside Chinese: a Chinese text reads its parts joined with "，".
ASCII_COMMA_IN_CHINESE = re.compile(r', ?[\u3400-\u9fff]')
# The window of a phone (the compact layout) and of the desktop.
PHONE = (390, 780)
DESKTOP = (1280, 720)

NEW_PHONE = '13900139000'
# The application's window.
WINDOW = '砺言'
DEMO_PHONE = '13800138000'


def squeezed(text):
    """A text without white space: a reader's line breaks and spaces differ from the drawing's."""
    return ''.join((text or '').split())


def short(text, length=40):
    text = ' '.join((text or '').split())
    return text if len(text) <= length else text[:length] + '…'


class Seen:
    """One showing node as the walk read it once: its role, name, description, text (for the
    nodes that hold a value), states, actions, extents and its parent among those read."""

    def __init__(self, node, parent):
        self.node, self.parent = node, parent
        self.role = bus(node.getRoleName)
        self.name = bus(lambda: node.name) or ''
        self.description = bus(lambda: node.description) or ''
        self.text = ''
        if self.role in ('combo box',) + VALUE_ROLES:
            try:
                self.text = bus(lambda: node.queryText().getText(0, -1)) or ''
            except NotImplementedError:
                pass
        try:
            extents = bus(lambda: node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
            self.x, self.y, self.w, self.h = extents.x, extents.y, extents.width, extents.height
        except NotImplementedError:
            self.x = self.y = self.w = self.h = 0
        self.actions = Walk.actions(node)
        self.states = set()
        self.readable = '\0'.join(squeezed(part) for part in (self.name, self.description, self.text))

    def rect(self):
        return {'x': self.x, 'y': self.y, 'w': self.w, 'h': self.h}

    def holds(self, x, y):
        return self.x - 1 <= x <= self.x + self.w + 1 and self.y - 1 <= y <= self.y + self.h + 1

    def at(self, rect, slack=3):
        """Whether its extents are those of `rect` (a dict of x, y, w, h)."""
        return all(abs(a - b) <= slack for a, b in ((self.x, rect['x']), (self.y, rect['y']), (self.w, rect['w']), (self.h, rect['h'])))

    def inside(self, rect):
        x, y = self.x + self.w / 2, self.y + self.h / 2
        return rect['x'] - 1 <= x <= rect['x'] + rect['w'] + 1 and rect['y'] - 1 <= y <= rect['y'] + rect['h'] + 1

    def acts(self):
        return 'enabled' in self.states and any(a in self.actions for a in ACTING + STEPPING)

    def is_control(self):
        return self.role in CONTROL_ROLES or self.role in VALUE_ROLES or any(a in self.actions for a in ACTING + STEPPING)

    def ancestors(self):
        at = self.parent
        while at is not None:
            yield at
            at = at.parent

    def __str__(self):
        return f'{self.role} "{short(self.name)}" at ({self.x},{self.y} {self.w}×{self.h})'


class Host:
    """The application's program: started, asked what the bus cannot tell (what is drawn, where
    the keyboard focus is, which popups are open), and ended, through its standard input."""

    def __init__(self, program, *arguments):
        self.process = subprocess.Popen([program, *arguments], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def line(self, wait=PATIENCE):
        ready, _, _ = select.select([self.process.stdout], [], [], wait * WAIT_FACTOR)
        if not ready:
            raise AssertionError(f'the application did not answer within {wait * WAIT_FACTOR} s')
        line = self.process.stdout.readline()
        if not line:
            raise AssertionError(f'the application ended ({self.process.poll()})')
        return line

    def ready(self):
        return 'ready' in self.line()

    def ask(self, command):
        self.process.stdin.write(command + '\n')
        self.process.stdin.flush()
        while True:
            line = self.line()
            if line.startswith('bus-walk-host: reply '):
                return json.loads(line[len('bus-walk-host: reply '):])

    def quit(self):
        try:
            self.process.stdin.write('quit\n')
            self.process.stdin.close()
            return self.process.wait(timeout=PATIENCE * WAIT_FACTOR)
        except Exception:  # noqa: BLE001
            self.process.kill()
            return self.process.wait()


class Row:
    """One control as a reader must find it: role, name, the actions it offers (in any order, each
    once; None: not checked) and states it must read (`is`) and must not (`not_`)."""

    def __init__(self, role, name, actions=None, is_=(), not_=(), value=None):
        self.role, self.name, self.actions, self.is_, self.not_ = role, name, actions, tuple(is_), tuple(not_)
        self.value = value

    def __str__(self):
        return f'{self.role} "{self.name}"'


class BusWalk(Walk):
    def __init__(self, host, deadline):
        super().__init__()
        self.host = host
        self.deadline = deadline
        self.app_node = None
        self.failures = []
        # The keys typed into the application's window so far, as its host counts them.
        self.keys = 0
        self.keyboard = WINDOW

    # ---- what the walk reports ----------------------------------------------------------------
    def record(self, message):
        line = f'FAIL [{self.step}] {message}'
        if line in self.failures:
            return
        self.failures.append(line)
        print(line, flush=True)

    def press(self, node):
        """A press as voice control sends it, once the control can take it: a control still
        disabled (its screen loading, a field's text still arriving) would ignore it."""
        end = deadline(PATIENCE)
        while not self.has(node, pyatspi.STATE_ENABLED) and time.time() < end:
            time.sleep(0.2)
        super().press(node)

    def settled(self, moment, keys=0, window=False):
        """Until the application is done with what it was given, as its host tells: the keys
        typed into its window delivered (its window given the keyboard, after focus_window), no
        page moving, no popup opening or closing, and the frames after that drawn."""
        del moment
        if self.keyboard == WINDOW:
            self.keys += keys
        keyboard = ' keyboard' if window and self.keyboard == WINDOW else ''
        answer = self.host.ask(f'settle {self.keys} {PATIENCE / 2 * WAIT_FACTOR:.0f}{keyboard}')
        if answer.get('error'):
            self.fail(f'the application did not settle: {answer["error"]}')

    def type(self, text):
        """Types into the application's window (the session has no window manager to give it the
        keyboard after another window or a resize)."""
        self.focus_window(WINDOW)
        super().type(text)

    # ---- reading the bus ------------------------------------------------------------------------
    def read(self, root=None):
        """Every showing node under `root` (the application), read once each."""
        seen = []

        def visit(node, parent, depth):
            if depth > 80:
                return
            try:
                states = bus(node.getState)
                if not states.contains(pyatspi.STATE_SHOWING) and parent is not None:
                    return
                entry = Seen(node, parent)
                entry.states = {name for name, state in STATES.items() if states.contains(state)}
                count = bus(lambda: node.childCount)
            except Exception:  # noqa: BLE001 (a node gone meanwhile)
                return
            seen.append(entry)
            for i in range(count):
                try:
                    child = bus(node.getChildAtIndex, i)
                except Exception:  # noqa: BLE001
                    continue
                if child is not None:
                    visit(child, entry, depth + 1)

        visit(root or self.app_node, None, 0)
        return seen

    def state_names(self, node):
        names = [name for name, state in STATES.items() if name not in ('enabled', 'showing') and self.has(node, state)]
        if not self.has(node, pyatspi.STATE_ENABLED):
            names.append('disabled')
        return names

    @staticmethod
    def value_of(node):
        """What a reader reads as a control's value: its text (combo boxes, fields)."""
        try:
            return bus(lambda: node.queryText().getText(0, -1))
        except Exception:  # noqa: BLE001
            return None

    # ---- the rules of every screen ------------------------------------------------------------
    def take_warnings(self):
        """Each warning the application logged since the last look is a FAIL line of this step."""
        for warning in self.host.ask('warnings'):
            self.record(f'the application warned ({warning["category"]}): {short(warning["text"], 160)}')

    def check_screen(self):
        """The rules every screen holds (see the module's text), once it has settled: each that
        does not hold within SETTLE seconds is a FAIL line."""
        self.take_warnings()
        # Toasts and top cards go by themselves within seconds: they are judged as they first show.
        for problem in self.notice_problems(self.read(), self.host.ask('scene')):
            self.record(problem)
        end = deadline(SETTLE)
        while True:
            problems = self.screen_problems()
            if not problems or time.time() > end:
                break
            time.sleep(0.5)
        for problem in problems:
            self.record(problem)

    def screen_problems(self):
        drawn_before = self.host.ask('texts')
        seen = self.read()
        scene = self.host.ask('scene')
        drawn_after = self.host.ask('texts')
        if scene['busy']:
            return ['the pages are still moving']
        # A text that changed while the bus was read (a clock) is judged the next time round.
        stable = [text for text in drawn_after if text in drawn_before]
        return self.unread_texts(stable, seen) + self.control_problems(seen) + self.panel_problems(seen, scene) \
            + self.focus_problems(seen, scene) + self.modal_focus_problems(scene) + self.tab_problems(seen) + self.heading_problems(stable, seen, scene) + self.comma_problems(seen)

    @staticmethod
    def unread_texts(texts, seen):
        problems = []
        for text in texts:
            x, y = text['x'] + text['w'] / 2, text['y'] + text['h'] / 2
            wanted = squeezed(text['text'])
            if not any(node.holds(x, y) and wanted in node.readable for node in seen):
                problems.append(f'the text "{short(text["text"])}" ({text["at"]}) is not read: nothing at ({x:.0f},{y:.0f}) reads it')
        return problems

    @staticmethod
    def control_problems(seen):
        problems = []
        named = collections.defaultdict(list)
        for node in seen:
            if not node.is_control():
                continue
            if not node.name.strip():
                problems.append(f'{node} has no name')
            if len(set(node.actions)) != len(node.actions):
                problems.append(f'{node} offers {node.actions}')
            if node.role in CONTROL_ROLES and 'enabled' in node.states and node.actions \
                    and not any(a in node.actions for a in ACTING):
                problems.append(f'{node} offers only {node.actions}')
            if node.role in CONTROL_ROLES and node.acts() and node.name.strip():
                named[node.name].append(node)
        for name, nodes in named.items():
            nodes = [node for node in nodes if not any(other is not node and node.inside(other.rect()) for other in nodes)]
            if len(nodes) > 1 and name not in SAME_ACTION:
                problems.append(f'{len(nodes)} controls are named "{short(name)}": ' + ', '.join(str(node) for node in nodes))
        return problems

    @staticmethod
    def panel_problems(seen, scene):
        problems = [f'{node} has no name' for node in seen if node.role in PANEL_ROLES and node.role != 'list' and not node.name.strip()]
        popups = [popup for popup in scene['popups'] if popup['kind'] not in ('tooltip', 'notices')]
        holders = {}
        for popup in popups:
            if not popup['opened']:
                problems.append(f'the {popup["kind"]} "{popup["at"]}" is still opening')
                continue
            # Two dialogs of one size stacked: each is held by its own node, in the order they opened.
            holder = next((node for node in seen if node.role in PANEL_ROLES and node.at(popup)
                           and not any(node is taken for taken in holders.values())), None)
            if holder is None:
                problems.append(f'the {popup["kind"]} "{popup["at"]}" is no dialog, menu or list to a screen reader')
            elif not holder.name.strip():
                problems.append(f'the {popup["kind"]} "{popup["at"]}" ({holder.role}) has no name')
            holders[id(popup)] = holder
        panel = scene['panel']
        if panel is not None:
            dialogs = [node for node in seen if node.role == 'dialog' and node.inside(panel)]
            if not dialogs:
                problems.append(f'the panel "{panel["at"]}" is no dialog to a screen reader')
            holders[id(panel)] = dialogs[0] if dialogs else None
        # The topmost modal one: nothing outside it is in reach.
        blocking = [popup for popup in popups if popup['kind'] not in NON_MODAL_POPUPS]
        top = blocking[-1] if blocking else panel
        if top is not None:
            holder = holders.get(id(top))
            behind = [node for node in seen if node.acts() and node is not holder
                      and (holder not in node.ancestors() if holder is not None else not node.inside(top))]
            if behind:
                problems.append(f'actionable behind the {top["kind"]} "{top["at"]}": ' + ', '.join(str(node) for node in behind[:6])
                                + (f' and {len(behind) - 6} more' if len(behind) > 6 else ''))
        return problems

    @staticmethod
    def focus_problems(seen, scene):
        problems = []
        frame = next((node for node in seen if node.role == 'frame'), None)
        focused = [node for node in seen if 'focused' in node.states]
        holding = {id(node.parent) for node in focused}
        deepest = [node for node in focused if id(node) not in holding]
        for node in deepest:
            if node.w <= 0 or node.h <= 0 or (frame is not None and not node.inside({'x': frame.x, 'y': frame.y, 'w': frame.w, 'h': frame.h})):
                problems.append(f'the focused {node} is not where it shows')
        focus = scene['focus']
        if focus is not None and focus['node']:
            if not focus['drawn']:
                problems.append(f'the keyboard focus is on {focus["at"]} ({focus["class"]}), which does not show')
            elif not any(node.at(focus) for node in deepest):
                problems.append(f'the keyboard focus is on {focus["at"]} ({focus["class"]}), which no showing node reads as focused'
                                f' (focused: {", ".join(str(node) for node in deepest) or "none"})')
        return problems

    @staticmethod
    def modal_focus_problems(scene):
        """A modal popup or panel that shows holds the keyboard focus on a control of its own."""
        modal = scene.get('modal')
        if modal is None or modal['held'] or scene['busy']:
            return []
        return [f'the modal "{modal["at"]}" leaves the keyboard focus outside its controls: on {modal["focus"]}']

    @staticmethod
    def notice_problems(seen, scene):
        """A toast or top card is read as a notification, inside no dialog; each action it offers
        is a push button with a press."""
        problems = []
        for notice in scene['notices']:
            what = f'the {notice["kind"]} "{short(notice["text"])}"'
            reading = [node for node in seen if node.inside(notice) and squeezed(notice['text']) in node.readable]
            if not reading:
                problems.append(f'{what} is not read')
                continue
            around = [reading[0]] + list(reading[0].ancestors())
            if not any(node.role == 'notification' for node in around):
                problems.append(f'{what} is read as {reading[0].role}, in no notification')
            dialog = next((node for node in around if node.role in ('dialog', 'alert')), None)
            if dialog is not None:
                problems.append(f'{what} is read inside {dialog}')
            unnamed = next((node for node in around if node.role == 'notification' and not node.name.strip()), None)
            if unnamed is not None:
                problems.append(f'{what} is read inside {unnamed}, which has no name')
            if notice['action']:
                buttons = [node for node in seen if node.inside(notice) and node.role == 'push button' and node.name == notice['action']
                           and 'Press' in node.actions]
                if not buttons:
                    problems.append(f'{what} offers "{notice["action"]}", which no push button with a press reads')
        return problems

    @staticmethod
    def tab_problems(seen):
        """A page tab list holds page tabs, one selected; a page tab stands in a page tab list."""
        problems = []
        for node in seen:
            if node.role == 'page tab list':
                held = [other for other in seen if node in list(other.ancestors()) and other.is_control()]
                others = [other for other in held if other.role != 'page tab']
                if others:
                    problems.append(f'{node} holds controls that are no page tabs: ' + ', '.join(str(other) for other in others[:4]))
                tabs = [other for other in held if other.role == 'page tab']
                selected = [tab for tab in tabs if 'selected' in tab.states]
                if tabs and len(selected) != 1:
                    problems.append(f'{node}: {len(selected)} of its {len(tabs)} tabs read selected, not one')
            elif node.role == 'page tab' and not any(other.role == 'page tab list' for other in node.ancestors()):
                problems.append(f'{node} stands in no page tab list')
        return problems

    @staticmethod
    def heading_problems(texts, seen, scene):
        """A page's title and a dialog's title are read as headings: a text that no control reads,
        drawn the largest and bold on a page, or showing the name of the dialog it lies in."""
        problems = []

        def readers(text):
            x, y = text['x'] + text['w'] / 2, text['y'] + text['h'] / 2
            wanted = squeezed(text['text'])
            return [node for node in seen if node.holds(x, y) and wanted in node.readable]

        def read_as_title(text, what):
            found = readers(text)
            if not found or any(node.is_control() or node.role == 'heading' for node in found):
                return
            problems.append(f'{what} "{short(text["text"])}" ({text["at"]}) is read as {found[-1].role}, not as a heading')

        covered = scene['panel'] is not None or any(popup['modal'] for popup in scene['popups'])
        if not covered:
            titles = [text for text in texts if text['size'] >= TITLE_SIZE and text['weight'] >= TITLE_WEIGHT]
            largest = max((text['size'] for text in titles), default=0)
            for text in titles:
                if text['size'] == largest:
                    read_as_title(text, "the page's title")
        for dialog in (node for node in seen if node.role == 'dialog' and node.name.strip()):
            for text in texts:
                if squeezed(text['text']) == squeezed(dialog.name) and dialog.holds(text['x'] + text['w'] / 2, text['y'] + text['h'] / 2):
                    read_as_title(text, f'the title of {dialog}')
        return problems

    @staticmethod
    def comma_problems(seen):
        """Chinese is joined with "，": an ASCII comma before a Chinese part reads as a pause of
        another language."""
        return [f'{node} reads "{short(text, 60)}", joined with an ASCII comma' for node in seen
                for text in (node.name, node.description) if ASCII_COMMA_IN_CHINESE.search(text or '')]

    # ---- the focus after a popup closes ---------------------------------------------------------
    def expect_focus_on_control(self, what):
        """After `what` closed, the keyboard focus is on a control that shows (not on the window or
        on a page), as a reader's user needs it to go on."""
        end = deadline(SETTLE)
        while True:
            scene = self.host.ask('scene')
            focus = scene['focus']
            seen = self.read()
            node = next((node for node in seen if 'focused' in node.states and focus is not None and node.at(focus)), None)
            if focus is not None and focus['node'] and focus['drawn'] and node is not None and node.is_control():
                return node
            if time.time() > end:
                where = 'nothing' if focus is None else f'{focus["at"]} ({focus["class"]})'
                self.record(f'after {what} the keyboard focus is on {where}, not on a control')
                return None
            time.sleep(0.3)

    def wait_closed(self, wait=PATIENCE):
        """Until no popup is open (the last one's exit transition over) and the pages stand still."""
        end = deadline(wait)
        while True:
            scene = self.host.ask('scene')
            # The toasts and top cards come and go by themselves.
            popups = [popup for popup in scene['popups'] if popup['kind'] != 'notices']
            if not popups and not scene['busy']:
                return
            if time.time() > end:
                self.fail('popups still open: ' + ', '.join(popup['at'] for popup in popups))
            time.sleep(0.2)

    def wait_popup(self, wait=PATIENCE):
        """Until a popup is open (its opening transition over)."""
        end = deadline(wait)
        while True:
            scene = self.host.ask('scene')
            popups = [popup for popup in scene['popups'] if popup['kind'] != 'notices']
            if popups and all(popup['opened'] for popup in popups):
                return popups[-1]
            if time.time() > end:
                self.fail('no popup opened')
            time.sleep(0.2)

    # ---- tables of rows -----------------------------------------------------------------------
    def check_rows(self, root, rows, wait=PATIENCE):
        """Each row of the table must hold; a row missing is waited for (up to `wait`)."""
        for row in rows:
            node = self.shown(root, row.name, row.role)
            end = deadline(wait)
            while node is None and time.time() < end:
                time.sleep(0.2)
                node = self.shown(root, row.name, row.role)
            if node is None:
                self.record(f'{row}: not shown')
                continue
            self.check_node(node, row)

    def check_node(self, node, row):
        actions = self.actions(node)
        states = self.state_names(node)
        problems = []
        if row.actions is not None and sorted(actions) != sorted(row.actions):
            problems.append(f'actions {actions}, not {list(row.actions)}')
        missing = [state for state in row.is_ if state not in states]
        if missing:
            problems.append(f'does not read {missing}')
        wrong = [state for state in row.not_ if state in states]
        if wrong:
            problems.append(f'reads {wrong}')
        values = row.value if isinstance(row.value, tuple) else (row.value,)
        if row.value is not None and self.value_of(node) not in values:
            problems.append(f'value "{self.value_of(node)}", not {" or ".join(values)}')
        if problems:
            self.record(f'{row}: ' + '; '.join(problems) + f' (reads {states})')

    def wait_value(self, root, name, role, value, wait=PATIENCE):
        end = deadline(wait)
        while True:
            node = self.shown(root, name, role)
            if node is not None and self.value_of(node) == value:
                return True
            if time.time() > end:
                return False
            time.sleep(0.2)

    def wait_state(self, root, name, role, state, present=True, wait=PATIENCE):
        end = deadline(wait)
        while True:
            node = self.shown(root, name, role)
            if node is not None and (state in self.state_names(node)) == present:
                return True
            if time.time() > end:
                return False
            time.sleep(0.2)

    def last_shown(self, root, name, role):
        """The last showing node of that name and role (a dialog's button beside the page's)."""
        found = [node for node in self.nodes(root) if self.has(node, pyatspi.STATE_SHOWING) and bus(lambda: node.name) == name
                 and bus(node.getRoleName) == role]
        if not found:
            self.fail(f'no {role} "{name}" shows')
        return found[-1]

    def picker(self, app, opener, opener_role, heading, rows, back_to=None):
        """Opens a picker from `opener`, checks its rows and the screen's rules as soon as it shows,
        and closes it with Escape (the focus back on `back_to`)."""
        self.press(self.find(app, opener, opener_role))
        self.find(app, heading, 'heading')
        self.wait_popup()
        self.check_rows(app, rows, wait=5)
        self.check_screen()
        self.key('Escape')
        self.wait_gone(app, heading, 'heading')
        if back_to is not None:
            self.expect_focus(app, *back_to)

    def toggles_once(self, app, name, role):
        """A toggle acts once: it flips the state, and a second one flips it back."""
        start = 'checked' in self.state_names(self.find(app, name, role))
        for expected in (not start, start):
            self.press(self.find(app, name, role))
            if not self.wait_state(app, name, role, 'checked', present=expected, wait=10):
                self.record(f'{role} "{name}": a toggle did not leave it {"checked" if expected else "unchecked"}')
                return

    # ---- signed out -----------------------------------------------------------------------------
    def landing(self, app):
        self.find(app, '开始使用', wait=PATIENCE)
        self.check_screen()

    def sign_in_modes(self, app):
        self.press(self.find(app, '开始使用'))
        self.find(app, '手机号', 'text', wait=PATIENCE)
        tabs = ('短信验证码', '邮箱验证码', '密码登录')
        self.check_rows(app, [Row('page tab', '短信验证码', ['Press', 'SetFocus'], is_=['checked']),
                              Row('page tab', '邮箱验证码', ['Press', 'SetFocus'], not_=['checked']),
                              Row('page tab', '密码登录', ['Press', 'SetFocus'], not_=['checked'])])
        self.check_screen()
        # Each tab's press switches the mode, as a click does: its field shows, it reads checked
        # and the others not.
        for tab, field in (('邮箱验证码', '邮箱'), ('密码登录', '密码'), ('短信验证码', '手机号')):
            self.step = f'sign-in, {tab}'
            node = self.find(app, tab, 'page tab')
            if not any(a in self.actions(node) for a in ACTING):
                self.record(f'page tab "{tab}": no press to switch the mode with')
                continue
            self.press(node)
            if not self.wait_state(app, tab, 'page tab', 'checked'):
                self.record(f'page tab "{tab}": its press did not switch the mode')
                continue
            self.find(app, field)
            for other in tabs:
                if other != tab and not self.wait_state(app, other, 'page tab', 'checked', present=False, wait=5):
                    self.record(f'page tab "{other}" reads checked besides "{tab}"')
            self.check_screen()

        # The country picker: a dialog named by its title that takes the focus; Escape gives it
        # back to the dial code that opened it.
        self.step = 'sign-in, 选择国家/地区'
        self.press(self.find(app, '+86', 'push button'))
        self.find(app, '选择国家/地区', 'heading', wait=PATIENCE)
        self.wait_popup()
        self.check_screen()
        self.key('Escape')
        self.wait_closed()
        self.expect_focus(app, '+86', 'push button')
        # The number is typed next.
        self.set_focus(self.find(app, '手机号', 'text'))
        self.expect_focus(app, '手机号', 'text')

    def code_screen(self, app):
        """A new account signs in by SMS on a phone's width: the sign-in screen, the captcha, and
        the code screen of its own (/login/code), where the code field has the focus."""
        self.host.ask(f'resize {PHONE[0]} {PHONE[1]}')
        self.find(app, '手机号', 'text', wait=PATIENCE)
        self.check_screen()
        self.sign_in_by_sms(app, NEW_PHONE, to_home=False)
        self.step = 'code screen'
        self.find(app, '请输入验证码', wait=PATIENCE)
        self.expect_focus(app, '验证码', 'text')
        self.check_screen()
        self.type('246810')
        self.find(app, '跳过', 'push button', wait=PATIENCE)
        self.host.ask(f'resize {DESKTOP[0]} {DESKTOP[1]}')

    def captcha_shown(self, app, captcha):
        """The captcha program's window: its dialog named by its title (a heading), its own
        controls pressable; a click at the middle of where the bus places the page's "取消" ends the
        captcha, as a click where it is drawn does. Then the code is asked for again, and the new
        captcha is the one passed."""
        self.check_rows(captcha, [Row('dialog', '安全验证'), Row('heading', '安全验证'),
                                  Row('push button', '重试', ['Press', 'SetFocus']),
                                  Row('push button', '关闭', ['Press', 'SetFocus'])], wait=5)
        cancel = self.find(captcha, '取消', 'push button')
        extents = bus(lambda: cancel.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))
        x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
        subprocess.run(['xdotool', 'mousemove', str(x), str(y), 'click', '1'], check=True)
        end = time.time() + SETTLE
        while self.running('captcha') and time.time() < end:
            time.sleep(0.2)
        if self.running('captcha'):
            # The page's nodes are not where it is drawn: the captcha is ended as a user would.
            self.record(f'a click at ({x},{y}), the middle of "取消" as the bus places it, did nothing')
            self.press(self.find(captcha, '关闭', 'push button'))
            end = time.time() + PATIENCE
            while self.running('captcha'):
                if time.time() > end:
                    self.fail('the captcha stays open after its "关闭"')
                time.sleep(0.2)
        self.focus_window('砺言')
        self.press(self.find(app, '获取验证码', wait=PATIENCE))
        captcha = self.app('captcha')
        self.find(captcha, '通过', 'push button')
        return captcha

    def onboarding(self, app):
        """The first-run flow's first page, its skip confirmation, and the paywall that opens by
        itself after it; Escape there leaves the focus on a control of Home."""
        self.find(app, '跳过', 'push button', wait=PATIENCE)
        self.wait_closed()
        self.check_screen()
        # The first step has the focus, on its first control, in a panel named by its title.
        self.check_rows(app, [Row('panel', '有了简历，答案才像你自己说的')], wait=5)
        self.expect_focus(app, '导入简历', 'push button')
        self.step = 'onboarding, 跳过'
        self.press(self.find(app, '跳过', 'push button'))
        self.find(app, '跳过新手引导？', 'dialog', wait=PATIENCE)
        self.wait_popup()
        self.check_screen()
        self.press(self.last_shown(app, '跳过', 'push button'))
        self.step = 'paywall'
        self.find(app, '充值点数', 'heading', wait=PATIENCE)
        self.wait_popup()
        self.check_screen()
        self.key('Escape')
        self.wait_closed()
        self.expect_focus_on_control('Escape on the paywall')

    def new_home(self, app):
        self.find(app, '调整设置', 'push button', wait=PATIENCE)
        self.check_screen()

    def sign_out(self, app, account):
        """The account menu (named, holding what is behind it; Escape gives the focus back to the
        footer), and the sign-out through its confirmation."""
        self.press(self.find(app, account, 'push button'))
        entry = self.find(app, '退出登录', 'menu item')
        self.wait_popup()
        self.check_screen()
        height = bus(lambda: entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height)
        if height < 40:
            self.record(f'the menu\'s entry is {height} high')
        self.expect_focus(app, '退出登录', 'menu item')
        self.key('Escape')
        self.wait_closed()
        self.expect_focus(app, account, 'push button')
        self.press(self.find(app, account, 'push button'))
        self.press(self.find(app, '退出登录', 'menu item'))
        self.step = 'sign-out, confirmation'
        self.find(app, '确定要退出登录吗？', wait=PATIENCE)
        self.wait_popup()
        self.check_screen()
        self.press(self.last_shown(app, '退出登录', 'push button'))

    def password_sign_in(self, app):
        """The demo account signs in by password (the new account signed out first, where a
        step before did not)."""
        if self.shown(app, '139****9000', 'push button') is not None:
            self.press(self.find(app, '139****9000', 'push button'))
            self.press(self.find(app, '退出登录', 'menu item'))
            self.find(app, '确定要退出登录吗？', wait=PATIENCE)
            self.press(self.last_shown(app, '退出登录', 'push button'))
        end = deadline(PATIENCE)
        while self.shown(app, '手机号', 'text') is None and self.shown(app, '开始使用') is None:
            if time.time() > end:
                self.fail('neither the landing nor the sign-in screen shows')
            time.sleep(0.2)
        start = self.shown(app, '开始使用')
        if start is not None:
            self.press(start)
        self.press(self.find(app, '密码登录', 'page tab', wait=PATIENCE))
        self.wait_state(app, '密码登录', 'page tab', 'checked')
        self.set_focus(self.find(app, '手机号', 'text'))
        self.focus_window('砺言')
        self.type(DEMO_PHONE)
        self.set_focus(self.find(app, '密码', 'password text'))
        self.type('demo-password')
        self.press(self.find(app, '登录', 'push button'))
        self.find(app, '开始面试', wait=PATIENCE)

    # ---- Home --------------------------------------------------------------------------------
    def home(self, app):
        self.focus_window('砺言')
        self.check_rows(app, [Row('radio button', '主页', ['Press', 'SetFocus'], is_=['checked']),
                              Row('radio button', '资料', ['Press', 'SetFocus'], not_=['checked']),
                              Row('radio button', '高级模式', ['Press', 'SetFocus'], is_=['checked']),
                              Row('radio button', '自动模式', ['Press', 'SetFocus'], not_=['checked']),
                              Row('radio button', '这台电脑上看', ['Press', 'SetFocus'], is_=['checked']),
                              Row('radio button', '手机上看（转发）', ['Press', 'SetFocus'], not_=['checked']),
                              Row('push button', '开始面试', ['Press', 'SetFocus'])])
        self.check_screen()

        # The resume picker: its rows as they show; a row's press chooses it, once, and closes it.
        self.step = 'Home, 选择简历'
        self.picker(app, '更换简历', 'push button', '选择简历',
                    [Row('list item', 'Product manager resume', ['Press', 'SetFocus'], is_=['checked']),
                     Row('list item', '后端工程师简历', ['Press', 'SetFocus'], not_=['checked'])],
                    back_to=('更换简历', 'push button'))
        for chosen in ('后端工程师简历', 'Product manager resume'):
            self.press(self.find(app, '更换简历', 'push button'))
            self.find(app, '选择简历', 'heading')
            self.wait_popup()
            self.press(self.find(app, chosen, 'list item'))
            self.wait_closed()
            self.find(app, chosen, 'label')
            if not self.wait_state(app, '更换简历', 'push button', 'focused', wait=10):
                self.record(f'after choosing "{chosen}" the focus is not back on "更换简历"')

        self.step = 'Home, 本场设置'
        self.press(self.find(app, '调整设置', 'push button'))
        self.find(app, '本场设置', 'heading')
        self.wait_popup()
        self.check_rows(app, [Row('list item', '语言', ['Press', 'SetFocus']),
                              Row('list item', '处理区域', ['Press', 'SetFocus']),
                              Row('list item', '回答模型', ['Press', 'SetFocus']),
                              Row('list item', '回答提示词', ['Press', 'SetFocus']),
                              Row('check box', '知识库', ['Toggle', 'Press', 'SetFocus'], is_=['checked']),
                              Row('list item', '翻译', ['Press', 'SetFocus']),
                              Row('push button', '完成', ['Press', 'SetFocus'])], wait=5)
        self.check_screen()
        self.toggles_once(app, '知识库', 'check box')
        for opener, heading, current, other, back in (
                ('语言', '语言', '中文', 'English (US)', True),
                ('处理区域', '选择区域', '北京', '其他区域（cn-east）', False),
                ('回答模型', '回答模型', '极速', '精准', False),
                ('回答提示词', '回答提示词', '默认回答方式', None, False),
                ('翻译', '翻译', '未启用', 'English (US)', False)):
            self.step = f'Home, 本场设置, {opener}'
            rows = [Row('list item', current, ['Press', 'SetFocus'], is_=['checked'])]
            if other:
                rows.append(Row('list item', other, ['Press', 'SetFocus'], not_=['checked']))
            self.picker(app, opener, 'list item', heading, rows, back_to=(opener, 'list item') if back else None)
            # The sheet shows again under the picker's place.
            self.find(app, '本场设置', 'heading')
        self.step = 'Home, 本场设置'
        self.key('Escape')
        self.wait_gone(app, '本场设置', 'heading')
        self.wait_closed()
        self.expect_focus(app, '调整设置', 'push button')

    # ---- the materials -----------------------------------------------------------------------
    def materials(self, app):
        self.press(self.find(app, '资料', 'radio button'))
        self.find(app, '手动添加', 'push button', wait=PATIENCE)
        self.find(app, '后端工程师简历', 'list item', wait=PATIENCE)
        self.check_screen()

        # The resume's drawer: a dialog named by the resume, holding the page behind it; Escape
        # gives the focus back to the row that opened it, though the reader's press left the
        # keyboard focus on another control of the page.
        self.step = 'materials, resume'
        self.set_focus(self.find(app, '手动添加', 'push button'))
        self.expect_focus(app, '手动添加', 'push button')
        self.press(self.find(app, '后端工程师简历', 'list item'))
        self.find(app, '带这份简历去面试', 'push button', wait=PATIENCE)
        self.check_screen()
        self.key('Escape')
        self.wait_gone(app, '带这份简历去面试', 'push button')
        self.expect_focus(app, '后端工程师简历', 'list item')
        # Opened by Space on the row: the drawer takes the focus, and gives it back.
        self.step = 'materials, resume by Space'
        self.focus_window('砺言')
        self.key('space')
        self.find(app, '带这份简历去面试', 'push button', wait=PATIENCE)
        self.check_screen()
        self.key('Escape')
        self.wait_gone(app, '带这份简历去面试', 'push button')
        self.expect_focus(app, '后端工程师简历', 'list item')

        self.step = 'materials, file dialog'
        self.press(self.find(app, '导入简历', 'push button'))
        self.find(app, '选择简历文件', 'heading', wait=PATIENCE)
        self.wait_popup()
        self.check_screen()
        self.press(self.find(app, '根目录', 'push button'))
        row = self.find(app, 'etc', 'list item')
        if 'Press' not in self.actions(row):
            self.record(f'{self.describe(row)} offers no press')
        self.key('Escape')
        self.wait_closed()
        self.expect_focus(app, '导入简历', 'push button')

    def job(self, app):
        """A job's page, opened by its row on the materials page."""
        self.press(self.find(app, '资料', 'radio button'))
        self.press(self.find(app, 'Senior backend engineer · Example Corp', 'list item', wait=PATIENCE))
        self.find(app, '带这份 JD 去面试', 'push button', wait=PATIENCE)
        self.check_screen()

    def knowledge_base(self, app):
        """The knowledge base: its list; a row's press opens its entry once (one back leads to the
        list again); the delete confirmation holds the list behind it and opens on 取消; after the
        delete the focus is on the next entry."""
        self.press(self.find(app, '资料', 'radio button'))
        self.press(self.find(app, '全部 3 条', 'push button', wait=PATIENCE))
        self.find(app, '全部问答', 'heading', wait=PATIENCE)
        self.check_screen()

        self.step = 'knowledge base, entry'
        self.press(self.find(app, '你为什么想加入我们？', 'list item'))
        self.find(app, '知识条目', 'heading', wait=PATIENCE)
        self.check_screen()
        self.press(self.find(app, '返回', 'push button'))
        self.find(app, '全部问答', 'heading', wait=PATIENCE)
        self.wait_closed()
        if self.shown(app, '知识条目', 'heading') is not None:
            self.record('one back from the entry did not lead to the list: its press opened it twice')

        self.step = 'knowledge base, 删除'
        self.press(self.find(app, '更多 介绍一下你自己', 'push button'))
        self.find(app, '删除', 'menu item')
        self.wait_popup()
        self.check_screen()
        self.press(self.find(app, '删除', 'menu item'))
        self.find(app, '确定要删除这个知识条目吗？', wait=PATIENCE)
        self.wait_popup()
        self.check_screen()
        self.expect_focus(app, '取消', 'push button')
        self.press(self.last_shown(app, '删除', 'push button'))
        self.wait_gone(app, '介绍一下你自己', 'list item')
        self.wait_closed()
        node = self.focus_naming(app, '你为什么想加入我们？')
        if node is None or '你为什么想加入我们？' not in (node.name or ''):
            self.record(f'after the delete the focus is on {self.describe(node)}, not on the next entry')

    # ---- the mock workbench ------------------------------------------------------------------
    def mock_workbench(self, app):
        self.press(self.find(app, '模拟面试', 'radio button'))
        self.find(app, '生成面试计划', 'push button', wait=PATIENCE)
        self.check_rows(app, [Row('radio button', '模拟面试', ['Press', 'SetFocus'], is_=['checked']),
                              Row('radio button', '主页', ['Press', 'SetFocus'], not_=['checked']),
                              Row('combo box', '简历分析', ['Press', 'SetFocus'], not_=['expanded'], value='简历分析 #503'),
                              Row('combo box', '岗位分析', ['Press', 'SetFocus'], value=('平台架构师 · 示例云', 'Senior backend engineer · Example Corp')),
                              Row('combo box', '计划档位', ['Press', 'SetFocus'], value='免费体验 · 0 砺点'),
                              Row('push button', '生成面试计划', ['Press', 'SetFocus'])])
        self.check_screen()
        # Each combo box: a press opens its list, named, its current row checked and selected;
        # Down takes the focus into the list; Escape closes it and leaves the focus on the box.
        for combo in ('简历分析', '岗位分析', '计划档位'):
            self.step = f'mock workbench, {combo}'
            current = self.value_of(self.find(app, combo, 'combo box'))
            self.press(self.find(app, combo, 'combo box'))
            if not self.wait_state(app, combo, 'combo box', 'expanded', wait=10):
                self.record(f'combo box "{combo}": its press did not open its list')
                continue
            self.wait_popup()
            self.check_rows(app, [Row('list item', current, is_=['checked', 'selected'])], wait=5)
            self.check_screen()
            self.focus_window('砺言')
            self.key('Down')
            focus = self.host.ask('scene')['focus']
            if focus is None or 'ItemDelegate' not in focus['class']:
                self.record(f'combo box "{combo}": Down left the focus on {focus and focus["at"]}, not on a row of its list')
            self.key('Escape')
            self.wait_closed()
            self.expect_focus_on_control(f'the list of "{combo}" closed')
        # A row's press chooses it, once, and closes the list.
        self.step = 'mock workbench, 简历分析'
        self.press(self.find(app, '简历分析', 'combo box'))
        self.wait_popup()
        self.press(self.find(app, '简历分析 #502', 'list item'))
        if not self.wait_value(app, '简历分析', 'combo box', '简历分析 #502', wait=10):
            self.record('combo box "简历分析": a row\'s press did not choose it')
        self.wait_closed()
        self.check_rows(app, [Row('combo box', '简历分析', ['Press', 'SetFocus'], not_=['expanded'], value='简历分析 #502')], wait=5)
        self.expect_focus_on_control('a row of "简历分析" chosen')

    # ---- the written-test relay --------------------------------------------------------------
    def written_test(self, app):
        self.press(self.find(app, '笔试辅助', 'push button'))
        self.find(app, '启动服务', 'push button', wait=PATIENCE)
        self.check_screen()
        self.press(self.find(app, '返回', 'push button'))
        # Back on the mock workbench, whose plans' starts are named with their plans.
        self.find(app, '开始面试，资深后端工程师', 'push button', wait=PATIENCE)

    # ---- the settings ------------------------------------------------------------------------
    def settings(self, app):
        self.press(self.find(app, '设置', 'radio button'))
        self.find(app, '账号与安全', 'list item', wait=PATIENCE)
        self.check_rows(app, [Row('radio button', '设置', ['Press', 'SetFocus'], is_=['checked']),
                              Row('radio button', '模拟面试', ['Press', 'SetFocus'], not_=['checked']),
                              Row('list item', '账号与安全', ['Press', 'SetFocus']),
                              Row('list item', '语言', ['Press', 'SetFocus']),
                              Row('list item', '字体', ['Press', 'SetFocus']),
                              Row('list item', '检查更新', ['Press', 'SetFocus'])])
        self.check_screen()
        self.step = 'settings, 语言'
        self.picker(app, '语言', 'list item', '语言',
                    [Row('list item', '中文', ['Press', 'SetFocus'], is_=['checked']),
                     Row('list item', 'English', ['Press', 'SetFocus'], not_=['checked'])],
                    back_to=('语言', 'list item'))
        # The update check answers in a toast, read as a notification.
        self.step = 'settings, 检查更新'
        self.press(self.find(app, '检查更新', 'list item'))
        end = deadline(PATIENCE)
        while not any(notice['kind'] == 'toast' for notice in self.host.ask('scene')['notices']):
            if time.time() > end:
                self.fail('the update check told nothing')
            time.sleep(0.2)
        self.check_screen()
        self.step = 'settings, 字体'
        self.press(self.find(app, '字体', 'list item'))
        self.find(app, '缩放比例', 'slider', wait=PATIENCE)
        self.check_screen()
        # Home and End take the slider to its ends.
        self.set_focus(self.find(app, '缩放比例', 'slider'))
        self.focus_window('砺言')
        for key, end_value in (('End', 1.5), ('Home', 0.8)):
            self.key(key)
            value = bus(lambda: self.find(app, '缩放比例', 'slider').queryValue().currentValue)
            if abs(value - end_value) > 0.001:
                self.record(f'slider "缩放比例": {key} left it at {value}, not at {end_value}')
        self.press(self.find(app, '返回', 'push button'))
        self.find(app, '账号与安全', 'list item', wait=PATIENCE)

    # ---- a live session ----------------------------------------------------------------------
    def card_shows(self):
        """Whether a top card shows now (the host tells at once, the bus by a reading)."""
        return any(notice['kind'] == 'card' for notice in self.host.ask('scene')['notices'])

    def live_session(self, app):
        self.press(self.find(app, '主页', 'radio button'))
        # A balance of less than two minutes of the session: the low-balance card comes at its start.
        self.host.ask('points 19')
        self.press(self.find(app, '开始面试', 'push button', wait=PATIENCE))
        # The first start of a mode offers the sound check: skipped.
        self.press(self.find(app, '跳过检测', 'push button', wait=PATIENCE))

        # The card is read as a notification, and its "购买点数" is a button whose press opens the
        # purchase. It shows for ten seconds from the session's start, so it is waited for first,
        # through the host (a reading of the whole screen over the bus may take longer than that).
        self.step = 'live session, 点数即将用完'
        end = deadline(PATIENCE)
        while not self.card_shows():
            if time.time() > end:
                self.fail('the low-balance card did not come')
            time.sleep(0.2)
        # Judged at once, from one reading: the card leaves by itself after ten seconds. A reading
        # that took longer than that on a loaded machine cannot judge it (in-process,
        # tst_app_access judges the same card every time).
        seen = self.read()
        scene = self.host.ask('scene')
        still = any(notice['kind'] == 'card' for notice in scene['notices'])
        for problem in self.notice_problems(seen, scene):
            self.record(problem)
        buy = next((node.node for node in seen if node.role == 'push button' and node.name == '购买点数'), None)
        if not still:
            print(f'bus walk: [{self.step}] the card left before the reading of the screen ended: not judged', flush=True)
        elif buy is None:
            self.record('the low-balance card offers no push button "购买点数"')
        elif self.has(buy, pyatspi.STATE_SHOWING) and self.card_shows():
            # (On a loaded machine the card may have left meanwhile: its button was judged above.)
            self.press(buy)
            self.find(app, '充值点数', 'heading', wait=PATIENCE)
            self.key('Escape')
            self.wait_gone(app, '充值点数', 'heading')
        else:
            print(f'bus walk: [{self.step}] the card left before its button could be pressed: not pressed', flush=True)
        # Enough again for the rest of the walk.
        self.host.ask('points 1200')
        self.step = 'live session'
        self.find(app, '结束面试', 'push button', wait=PATIENCE)
        end = deadline(PATIENCE)
        while self.host.ask('scene')['notices']:
            if time.time() > end:
                self.fail('the low-balance card did not go')
            time.sleep(0.2)
        # The scripted interviewer asks once the host's sound comes; the question shown reads
        # selected in the list, and its text and the answer are read.
        question = '请简单做一个自我介绍。'
        self.check_rows(app, [Row('push button', question, ['Press', 'SetFocus'], is_=['selected']),
                              Row('push button', '你怎么看待代码评审？', ['Press', 'SetFocus'], not_=['selected']),
                              Row('push button', '返回', ['Press', 'SetFocus']),
                              Row('push button', '设置', ['Press', 'SetFocus']),
                              Row('push button', '结束面试', ['Press', 'SetFocus']),
                              Row('text', '输入问题', ['SetFocus'], is_=['editable'])])
        texts = self.texts(app)
        if texts.count(question) < 2:
            self.record(f'the question on show is not read ("{question}" only in the list)')
        if not any('后端工程师' in text for text in texts):
            self.record('the answer is not read')
        # The answer is read as it is shown, not as its Markdown source.
        marked = [text for text in texts if '**' in text or text.lstrip().startswith('- ')]
        if marked:
            self.record(f'the answer is read with its Markdown marks: {marked[0][:60]!r}')
        self.check_screen()

        self.step = 'live session, 设置'
        self.press(self.find(app, '设置', 'push button'))
        self.wait_popup()
        # A switch keeps its name whatever its state, which reads checked or not.
        self.check_rows(app, [Row('heading', '设置'),
                              Row('list item', '知识库', is_=['checked']),
                              Row('list item', '自动跳转到新问题', not_=['checked']),
                              Row('list item', '原文和翻译', is_=['checked']),
                              Row('list item', '仅原文', not_=['checked']),
                              Row('push button', '完成', ['Press', 'SetFocus'])])
        self.check_screen()
        self.toggles_once(app, '自动跳转到新问题', 'list item')
        # A choice's press takes it, once: the one chosen reads checked, the one before not.
        self.press(self.find(app, '仅原文', 'list item'))
        if not self.wait_state(app, '仅原文', 'list item', 'checked', wait=10):
            self.record('list item "仅原文": its press did not choose it')
        elif not self.wait_state(app, '原文和翻译', 'list item', 'checked', present=False, wait=10):
            self.record('list item "原文和翻译" still reads checked beside the new choice')
        self.key('Escape')
        self.wait_closed()

        # The end confirmation is named by its title and its question is read; 取消 keeps the session.
        self.step = 'live session, 结束面试'
        self.press(self.find(app, '结束面试', 'push button'))
        dialog = self.find(app, '结束面试', 'dialog', wait=PATIENCE)
        self.wait_popup()
        if '确定要结束当前面试吗？' not in self.texts(dialog):
            self.record('dialog "结束面试": its question "确定要结束当前面试吗？" is not read')
        self.check_screen()
        self.press(self.find(dialog, '取消', 'push button'))
        self.wait_closed()
        self.find(app, '结束面试', 'push button')

    # ---- the walk ------------------------------------------------------------------------------
    def walk(self):
        """Every step in turn. A step that fails is a FAIL line; the next one starts afresh where
        it starts (its route), or, before the demo account is signed in, the walk ends there."""
        app = self.app_node = self.app('velmotin', wait=PATIENCE)
        steps = [
            ('landing', None, lambda: self.landing(app)),
            ('sign-in', None, lambda: self.sign_in_modes(app)),
            ('sign-in, phone', None, lambda: self.code_screen(app)),
            ('onboarding', None, lambda: self.onboarding(app)),
            ('new account, Home', None, lambda: self.new_home(app)),
            ('new account, account menu', None, lambda: self.sign_out(app, '139****9000')),
            ('sign-in, password', '/landing', lambda: self.password_sign_in(app)),
            ('Home', '/', lambda: self.home(app)),
            ('materials', '/', lambda: self.materials(app)),
            ('job', '/', lambda: self.job(app)),
            ('knowledge base', '/', lambda: self.knowledge_base(app)),
            ('mock workbench', '/', lambda: self.mock_workbench(app)),
            ('written test', '/', lambda: self.written_test(app)),
            ('settings', '/', lambda: self.settings(app)),
            ('live session', '/', lambda: self.live_session(app)),
        ]
        failed = False
        for label, start, step in steps:
            self.step = label
            if failed and start is None:
                self.record('not walked: a step before it failed')
                continue
            if time.time() > self.deadline:
                self.record('not walked: the walk ran out of its time')
                continue
            try:
                if failed:
                    self.host.ask(f'resize {DESKTOP[0]} {DESKTOP[1]}')
                    self.host.ask(f'reset {start}')
                    self.wait_closed()
                    if start == '/':
                        self.find(app, '主页', 'radio button', wait=PATIENCE)
                    self.focus_window('砺言')
                step()
                self.take_warnings()
                failed = False
            except Exception as error:  # noqa: BLE001 (a step's failure, whatever it is, is a row)
                failed = True
                if isinstance(error, AssertionError):
                    # Its message already names its step.
                    self.record(str(error).removeprefix(f'[{self.step}] '))
                else:
                    where = traceback.extract_tb(error.__traceback__)[-1]
                    self.record(f'{type(error).__name__}: {error} (bus_walk.py:{where.lineno})')
                self.take_warnings()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    started = time.time()
    host = Host(sys.argv[1])
    walk = BusWalk(host, started + WALK_TIME * WAIT_FACTOR)
    status = 0
    try:
        if not host.ready():
            print('bus walk: the application did not start')
            return 1
        walk.walk()
    except Exception as error:  # noqa: BLE001
        print(f'FAIL [{walk.step}] {type(error).__name__}: {error}')
        status = 1
    finally:
        code = host.quit()
        if code != 0:
            print(f'bus walk: the application ended with {code} (3: it logged warnings)')
            status = 1
    if walk.failures:
        status = 1
    print(f'bus walk: {"PASS" if status == 0 else f"FAIL ({len(walk.failures)} rows)"} in {time.time() - started:.0f} s')
    return status


if __name__ == '__main__':
    sys.exit(main())
