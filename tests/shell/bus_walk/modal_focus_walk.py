#!/usr/bin/python3
"""Modal panels, focus return, the account menu, the file dialog and the captcha, as a screen
reader and voice control meet them over the accessibility bus (AT-SPI), not through Qt's
in-process interfaces.

Each check drives the running program by accessible actions alone (a press moves no focus, as
voice control's does not) and by keys (xdotool, as the reader's user types them), and fails with
the step and the node:
  - sign-in through the captcha: it opens with the focus on its first control; after the reader's
    SetFocus on "通过", Space passes it;
  - Home: Escape from the resume picker gives the focus back to "更换简历", from the language picker
    over the session settings sheet to its "语言" row, from the sheet to "调整设置";
  - the account menu: its entry is there (42 high), takes the focus, Down and Tab keep it, Escape
    closes the menu and gives the focus back to the footer; nothing behind it can be pressed;
  - the materials page: with the resume sheet open nothing of the page can be pressed ("手动添加"
    opens nothing) and Tab goes round the sheet; with the file dialog "选择简历文件" open nothing
    behind it can be pressed, its rows and path are named and pressable, nothing reads English,
    and Escape gives the focus back to "导入简历";
  - the knowledge base: its delete confirmation opens on "取消"; after deleting, the focus is on
    the next entry, not on the window.

  python3 modal_focus_walk.py BUILD PORT   inside a session with an accessibility bus (the project's
                                          bus session, or ../shared/tools/at-spi-session), with
                                          BUILD configured as scripts/run configures it for
                                          devcloud on PORT.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi

# How much longer than usual this run lets a wait take: the sanitizer build runs the application
# several times slower, and its tests get the build's factor as VQ_WAIT_FACTOR (1 when unset). Only
# the bounds stretch: every wait still ends as soon as what it waits for holds.
WAIT_FACTOR = max(1, int(os.environ.get('VQ_WAIT_FACTOR') or 1))

PATIENCE = 60


def deadline(seconds):
    """The time a wait bounded by `seconds` (in an ordinary run) gives up at."""
    return time.time() + seconds * WAIT_FACTOR


# The bus's own bound on a reply is 800 ms: on a loaded machine the application takes longer now
# and then, and the call failed with "Did not receive a reply". A call waits up to 10 s here, and
# one that times out even so is tried again (bus()).
Atspi.set_timeout(10000 * WAIT_FACTOR, 30000 * WAIT_FACTOR)
TRANSIENT = ('Did not receive a reply', 'Timeout was reached', 'timed out', 'NoReply')


def transient(error):
    return any(mark in str(error) for mark in TRANSIENT)


def bus(call, *args, tries=4):
    """A call over the bus, tried again when it times out (the node may have gone meanwhile: the
    error of that is raised at once)."""
    for attempt in range(tries):
        try:
            return call(*args)
        except Exception as error:  # noqa: BLE001 (pyatspi raises GLib's errors and its own)
            if attempt + 1 == tries or not transient(error):
                raise
            time.sleep(0.5)


class Walk:
    def __init__(self):
        self.step = 'start'
        # The title of the window given the keyboard last.
        self.keyboard = None

    def fail(self, message):
        raise AssertionError(f'[{self.step}] {message}')

    # ---- the bus ----------------------------------------------------------------------------
    def app(self, name, wait=PATIENCE):
        end = deadline(wait)
        while time.time() < end:
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                node = desktop.getChildAtIndex(i)
                if node is not None and (node.name or '').lower() == name:
                    return node
            time.sleep(0.2)
        self.fail(f'{name} is not on the accessibility bus')

    def running(self, name):
        desktop = pyatspi.Registry.getDesktop(0)
        return any(node is not None and (node.name or '').lower() == name
                   for node in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)))

    @staticmethod
    def nodes(root, depth=0):
        """The nodes under `root` (itself first); a node gone meanwhile is left out."""
        if root is None or depth > 80:
            return
        yield root
        try:
            count = bus(lambda: root.childCount)
        except Exception:
            return
        for i in range(count):
            try:
                child = bus(root.getChildAtIndex, i)
            except Exception:
                continue
            yield from Walk.nodes(child, depth + 1)

    @staticmethod
    def has(node, state):
        try:
            return bus(lambda: node.getState().contains(state))
        except Exception:
            return False

    @staticmethod
    def actions(node):
        try:
            return bus(lambda: [action.getName(i) for action in [node.queryAction()] for i in range(action.nActions)])
        except Exception:
            return []

    @staticmethod
    def describe(node):
        if node is None:
            return 'nothing'
        try:
            return f'{bus(node.getRoleName)} "{bus(lambda: node.name)}"'
        except Exception:
            return 'a node that has gone'

    def shown(self, root, name, role=None):
        for node in self.nodes(root):
            try:
                if self.has(node, pyatspi.STATE_SHOWING) and bus(lambda: node.name) == name \
                        and (role is None or bus(node.getRoleName) == role):
                    return node
            except Exception:
                continue
        return None

    def find(self, root, name, role=None, wait=PATIENCE):
        end = deadline(wait)
        while True:
            node = self.shown(root, name, role)
            if node is not None:
                return node
            if time.time() > end:
                self.fail(f'no {role or "node"} "{name}" shows')
            time.sleep(0.2)

    def wait_gone(self, root, name, role=None, wait=PATIENCE):
        end = deadline(wait)
        while self.shown(root, name, role) is not None:
            if time.time() > end:
                self.fail(f'"{name}" still shows')
            time.sleep(0.2)

    def press(self, node):
        names = self.actions(node)
        for want in ('Press', 'Toggle'):
            if want in names:
                self.act(node, names.index(want))
                self.settled(0.3)
                return
        self.fail(f'{self.describe(node)} offers no press, only {names}')

    def settled(self, moment, keys=0, window=False):
        """After a press, `keys` keys or a `window` given the keyboard: until the program is done
        with it. This walk, which knows nothing of the program's state, gives it a moment; the bus
        walk asks its host program."""
        del keys, window
        time.sleep(moment)

    @staticmethod
    def act(node, index):
        """Carries out an action once: one that timed out may have been carried out, so it is not
        sent again (what the walk waits for next tells)."""
        try:
            node.queryAction().doAction(index)
        except Exception as error:  # noqa: BLE001
            if not transient(error):
                raise

    def set_focus(self, node):
        names = self.actions(node)
        if 'SetFocus' not in names:
            self.fail(f'{self.describe(node)} offers no SetFocus')
        self.act(node, names.index('SetFocus'))

    def focused(self, root):
        """The node with the keyboard focus: Qt also marks the focus scopes around it focused, so
        it is the deepest focused node."""
        def deepest(node):
            try:
                count = node.childCount
            except Exception:
                count = 0
            for i in range(count):
                try:
                    child = node.getChildAtIndex(i)
                except Exception:
                    continue
                if child is not None and self.has(child, pyatspi.STATE_SHOWING):
                    found = deepest(child)
                    if found is not None:
                        return found
            return node if self.has(node, pyatspi.STATE_FOCUSED) else None
        return deepest(root)

    def expect_focus(self, root, name, role=None, wait=10):
        end = deadline(wait)
        while True:
            node = self.focused(root)
            if node is not None and node.name == name and (role is None or node.getRoleName() == role):
                return node
            if time.time() > end:
                self.fail(f'the focus is on {self.describe(node)}, not on {role or "the node"} "{name}"')
            time.sleep(0.2)

    def focus_naming(self, root, text, wait=10):
        """The focused node once its name holds `text` (a row named by its question and more), or
        whatever has the focus when `wait` seconds have passed."""
        end = deadline(wait)
        node = self.focused(root)
        while (node is None or text not in (node.name or '')) and time.time() < end:
            time.sleep(0.2)
            node = self.focused(root)
        return node

    def actionable(self, root, inside=()):
        """The enabled nodes offering a press, toggle or step that show outside `inside`."""
        skip = set()
        for node in inside:
            skip.update(hash(at) for at in self.nodes(node))
        found = []
        for node in self.nodes(root):
            if hash(node) in skip or not self.has(node, pyatspi.STATE_SHOWING) or not self.has(node, pyatspi.STATE_ENABLED):
                continue
            if any(action in self.actions(node) for action in ('Press', 'Toggle', 'Increase')):
                found.append(node)
        return found

    def texts(self, root):
        return [node.name or '' for node in self.nodes(root) if self.has(node, pyatspi.STATE_SHOWING)]

    # ---- the keyboard ------------------------------------------------------------------------
    def key(self, *keys):
        subprocess.run(['xdotool', 'key', '--delay', '60', *keys], check=True)
        self.settled(0.4, keys=len(keys))

    def type(self, text):
        subprocess.run(['xdotool', 'type', '--delay', '40', text], check=True)
        self.settled(0.3, keys=len(text))

    def focus_window(self, title):
        """Gives the keyboard to the window titled `title` (the session has no window manager)."""
        end = deadline(PATIENCE)
        while True:
            found = subprocess.run(['xdotool', 'search', '--name', '^' + title + '$'], capture_output=True, text=True).stdout.split()
            if found:
                subprocess.run(['xdotool', 'windowfocus', '--sync', found[-1]], check=True)
                self.keyboard = title
                self.settled(0.3, window=True)
                return
            if time.time() > end:
                self.fail(f'no window titled {title}')
            time.sleep(0.2)

    # ---- the checks --------------------------------------------------------------------------
    def sign_in_through_the_captcha(self, app):
        self.step = 'sign-in'
        self.press(self.find(app, '开始使用'))
        self.sign_in_by_sms(app)

    def sign_in_by_sms(self, app, phone='13800138000', to_home=True):
        """From the sign-in screen in its SMS mode, through the captcha, to Home (or, without
        `to_home`, to where the code is typed)."""
        self.step = 'sign-in'
        self.find(app, '手机号', 'text')
        self.expect_focus(app, '手机号', 'text')
        self.type(phone)
        self.press(self.find(app, '获取验证码'))

        self.step = 'captcha'
        captcha = self.app('captcha')
        self.find(captcha, '通过', 'push button')
        captcha = self.captcha_shown(app, captcha)
        # The challenge's first control has the focus, not the page as a whole.
        self.expect_focus(captcha, '通过', 'push button')
        self.focus_window('安全验证')
        # The reader puts its focus on the control; Space presses it.
        self.set_focus(self.find(captcha, '通过', 'push button'))
        self.expect_focus(captcha, '通过', 'push button')
        self.key('space')
        end = deadline(PATIENCE)
        while self.running('captcha'):
            if time.time() > end:
                self.fail('Space on "通过" left the captcha open')
            time.sleep(0.2)

        self.step = 'code'
        self.focus_window('砺言')
        if not to_home:
            return
        self.expect_focus(app, '验证码', 'text')
        self.type('246810')
        self.find(app, '开始面试')
        time.sleep(1)

    def captcha_shown(self, app, captcha):
        """Called once the captcha's page shows its controls, before it is passed; answers the
        captcha program's node to pass it in (a check that ended this captcha asked for another)."""
        return captcha

    def home_pickers_give_the_focus_back(self, app):
        self.step = 'Home, resume picker'
        self.press(self.find(app, '更换简历'))
        self.find(app, '选择简历', 'heading')
        self.key('Escape')
        self.wait_gone(app, '选择简历', 'heading')
        self.expect_focus(app, '更换简历', 'push button')

        self.step = 'Home, session settings sheet'
        self.press(self.find(app, '调整设置'))
        sheet = self.find(app, '本场设置', 'heading')
        self.press(self.find(app, '语言', 'list item'))
        self.find(app, '语言', 'heading')
        self.key('Escape')
        self.wait_gone(app, '语言', 'heading')
        self.expect_focus(app, '语言', 'list item')
        self.key('Escape')
        self.wait_gone(app, '本场设置', 'heading')
        self.expect_focus(app, '调整设置', 'push button')
        del sheet

    def account_menu(self, app):
        self.step = 'account menu'
        footer = self.find(app, '138****8000', 'push button')
        self.press(footer)
        entry = self.find(app, '退出登录', 'menu item')
        height = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height
        if height < 40:
            self.fail(f'the menu\'s entry is {height} high')
        self.expect_focus(app, '退出登录', 'menu item')
        behind = self.actionable(app, [entry])
        if behind:
            self.fail('pressable behind the menu: ' + ', '.join(self.describe(node) for node in behind))
        for key in ('Down', 'Tab', 'Up'):
            self.key(key)
            self.expect_focus(app, '退出登录', 'menu item', wait=2)
        self.key('Escape')
        self.wait_gone(app, '退出登录', 'menu item')
        self.expect_focus(app, '138****8000', 'push button')

    def materials_panels(self, app):
        self.step = 'materials'
        self.press(self.find(app, '资料', 'radio button'))
        manual_add = self.find(app, '手动添加', 'push button')
        time.sleep(1)

        self.step = 'materials, resume sheet'
        page = self.actionable(app)
        self.press(self.find(app, '后端工程师简历', 'list item'))
        self.find(app, '带这份简历去面试', 'push button')
        time.sleep(1)
        still = [node for node in page if self.has(node, pyatspi.STATE_ENABLED)]
        if still:
            self.fail('pressable behind the resume sheet: ' + ', '.join(self.describe(node) for node in still))
        self.press(manual_add)
        time.sleep(1)
        if self.shown(app, '添加知识条目', 'heading') is not None:
            self.fail('"手动添加" behind the resume sheet opened its dialog')
        behind = {hash(node) for node in page}
        for _ in range(25):
            self.key('Tab')
            node = self.focused(app)
            if node is None or hash(node) in behind or not self.has(node, pyatspi.STATE_ENABLED):
                self.fail(f'Tab left the resume sheet for {self.describe(node)}')
        self.key('Escape')
        self.wait_gone(app, '带这份简历去面试', 'push button')
        self.expect_focus(app, '后端工程师简历', 'list item')

        self.step = 'materials, file dialog'
        self.press(self.find(app, '导入简历', 'push button'))
        dialog = self.find(app, '选择简历文件', 'heading')
        time.sleep(1)
        frame = dialog.parent
        while frame is not None and frame.getRoleName() != 'dialog':
            frame = frame.parent
        if frame is None:
            self.fail('the file dialog is no dialog to a screen reader')
        behind = self.actionable(app, [frame])
        if behind:
            self.fail('pressable behind the file dialog: ' + ', '.join(self.describe(node) for node in behind))
        root = self.find(app, '根目录', 'push button')
        for node in self.nodes(frame):
            if self.has(node, pyatspi.STATE_SHOWING) and node.getRoleName() in ('push button', 'list item') and not node.name:
                self.fail(f'an unnamed {node.getRoleName()} in the file dialog')
        english = [text for text in self.texts(frame) if text in ('Filter', 'Open', 'Cancel', 'File name')]
        if english:
            self.fail(f'the file dialog reads English: {english}')
        self.find(app, '取消', 'push button')
        self.find(app, '打开', 'push button')
        self.press(root)
        row = self.find(app, 'etc', 'list item')
        if 'Press' not in self.actions(row):
            self.fail(f'{self.describe(row)} offers no press')
        self.key('Escape')
        self.wait_gone(app, '选择简历文件', 'heading')
        self.expect_focus(app, '导入简历', 'push button')

    def knowledge_base_delete(self, app):
        self.step = 'knowledge base'
        self.press(self.find(app, '全部 3 条', 'push button'))
        self.press(self.find(app, '更多 介绍一下你自己', 'push button'))
        self.press(self.find(app, '删除', 'menu item'))
        self.find(app, '确定要删除这个知识条目吗？')
        self.expect_focus(app, '取消', 'push button')
        confirm = [node for node in self.nodes(app)
                   if self.has(node, pyatspi.STATE_SHOWING) and node.name == '删除' and node.getRoleName() == 'push button']
        if not confirm:
            self.fail('the confirmation has no "删除"')
        self.press(confirm[-1])
        self.wait_gone(app, '介绍一下你自己', 'list item')
        node = self.focus_naming(app, '你为什么想加入我们？')
        if node is None or '你为什么想加入我们？' not in (node.name or ''):
            self.fail(f'after the delete the focus is on {self.describe(node)}, not on the next entry')


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    build, port = sys.argv[1], sys.argv[2]
    cloud = subprocess.Popen([f'{build}/devcloud', '--port', port], stdout=subprocess.DEVNULL)
    program = subprocess.Popen([f'{build}/velmotin'])
    walk = Walk()
    try:
        app = walk.app('velmotin')
        walk.find(app, '开始使用')
        walk.sign_in_through_the_captcha(app)
        walk.home_pickers_give_the_focus_back(app)
        walk.account_menu(app)
        walk.materials_panels(app)
        walk.knowledge_base_delete(app)
    except AssertionError as failure:
        print(f'modal focus walk: FAIL {failure}')
        return 1
    finally:
        program.terminate()
        cloud.terminate()
        program.wait()
        cloud.wait()
    print('modal focus walk: PASS')
    return 0


if __name__ == '__main__':
    sys.exit(main())
