#!/usr/bin/python3
"""The application as a screen reader and voice control meet it: over the accessibility bus
(AT-SPI), through the client library screen readers use, not through Qt's in-process interfaces.

One walk over the screens of the application (bus_walk_host: the whole application over the local
cloud's demo state): at each, a table of the controls a reader finds there, each with its role,
name, the actions it offers (each once) and the states it must read (checked, selected, disabled,
modal…); presses and toggles are carried out as voice control sends them and must act as a click
does, once; while a modal panel is open nothing behind it may be actionable. Every table row that
does not hold is printed as a FAIL line with its step; the walk goes on where it can and fails at
the end. A step whose screen never comes ends the walk.

  bus_session python3 bus_walk.py HOST   HOST: the bus_walk_host program of the build
"""
import os
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from modal_focus_walk import Walk  # noqa: E402  (the checks of modal panels and focus, shared)

# The bound on a wait for something that is bound to come (the machine may be loaded).
PATIENCE = 60

STATES = {
    'checked': pyatspi.STATE_CHECKED, 'selected': pyatspi.STATE_SELECTED, 'focused': pyatspi.STATE_FOCUSED,
    'expanded': pyatspi.STATE_EXPANDED, 'expandable': pyatspi.STATE_EXPANDABLE, 'modal': pyatspi.STATE_MODAL,
    'checkable': pyatspi.STATE_CHECKABLE, 'selectable': pyatspi.STATE_SELECTABLE, 'editable': pyatspi.STATE_EDITABLE,
}
# The actions that act: a press or a toggle (voice control's "click").
ACTING = ('Press', 'Toggle')
# Roles a reader offers to act on.
CONTROL_ROLES = ('push button', 'page tab', 'check box', 'radio button', 'toggle button', 'menu item', 'list item', 'combo box', 'link')


class Row:
    """One control as a reader must find it: role, name, the actions it offers (in any order, each
    once; None: not checked) and states it must read (`is`) and must not (`not_`)."""

    def __init__(self, role, name, actions=None, is_=(), not_=()):
        self.role, self.name, self.actions, self.is_, self.not_ = role, name, actions, tuple(is_), tuple(not_)

    def __str__(self):
        return f'{self.role} "{self.name}"'


class BusWalk(Walk):
    def __init__(self):
        super().__init__()
        self.failures = []

    # ---- reading -----------------------------------------------------------------------------
    def state_names(self, node):
        names = [name for name, state in STATES.items() if self.has(node, state)]
        if not self.has(node, pyatspi.STATE_ENABLED):
            names.append('disabled')
        return names

    def record(self, message):
        line = f'FAIL [{self.step}] {message}'
        self.failures.append(line)
        print(line, flush=True)

    def check_rows(self, root, rows, wait=PATIENCE):
        """Each row of the table must hold; a row missing is waited for (up to `wait`)."""
        for row in rows:
            node = self.shown(root, row.name, row.role)
            end = time.time() + wait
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
        if problems:
            self.record(f'{row}: ' + '; '.join(problems) + f' (reads {states})')

    def check_actions_once(self, root):
        """No shown node lists an action twice."""
        for node in self.nodes(root):
            if not self.has(node, pyatspi.STATE_SHOWING):
                continue
            actions = self.actions(node)
            if len(set(actions)) != len(actions):
                self.record(f'{self.describe(node)} offers {actions}')

    def check_controls_act(self, root):
        """Every shown, enabled control offers a press or toggle, not only the focus."""
        for node in self.nodes(root):
            if not self.has(node, pyatspi.STATE_SHOWING) or not self.has(node, pyatspi.STATE_ENABLED):
                continue
            try:
                role = node.getRoleName()
            except Exception:
                continue
            actions = self.actions(node)
            if role in CONTROL_ROLES and actions and not any(a in actions for a in ACTING):
                self.record(f'{self.describe(node)} offers only {actions}')

    def check_screen(self, root):
        self.check_actions_once(root)
        self.check_controls_act(root)

    def wait_state(self, root, name, role, state, present=True, wait=PATIENCE):
        end = time.time() + wait
        while True:
            node = self.shown(root, name, role)
            if node is not None and (state in self.state_names(node)) == present:
                return True
            if time.time() > end:
                return False
            time.sleep(0.2)

    # ---- the screens -------------------------------------------------------------------------
    def landing(self, app):
        self.step = 'landing'
        self.find(app, '开始使用', wait=PATIENCE)
        self.check_screen(app)

    def sign_in_modes(self, app):
        self.step = 'sign-in'
        self.press(self.find(app, '开始使用'))
        self.find(app, '手机号', 'text', wait=PATIENCE)
        tabs = ('短信验证码', '邮箱验证码', '密码登录')
        self.check_rows(app, [Row('page tab', '短信验证码', ['Press', 'SetFocus'], is_=['checked']),
                              Row('page tab', '邮箱验证码', ['Press', 'SetFocus'], not_=['checked']),
                              Row('page tab', '密码登录', ['Press', 'SetFocus'], not_=['checked'])])
        self.check_screen(app)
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
            self.check_screen(app)

    def sign_in(self, app):
        """The SMS sign-in through the captcha (its own program), to Home."""
        self.sign_in_by_sms(app)
        self.step = 'sign-in'
        self.find(app, '开始面试', wait=PATIENCE)

    # ---- panels ------------------------------------------------------------------------------
    def behind_panel(self, before, panel):
        """Nothing of what was actionable before the panel opened is actionable while it shows."""
        still = [node for node in before if self.has(node, pyatspi.STATE_SHOWING) and self.has(node, pyatspi.STATE_ENABLED)
                 and any(a in self.actions(node) for a in ACTING)]
        if still:
            self.record(f'actionable behind {panel}: ' + ', '.join(self.describe(node) for node in still[:8]))

    def picker(self, app, opener, opener_role, heading, rows, back_to=None):
        """Opens a picker from `opener`, checks its rows as soon as it shows and that nothing
        behind it is actionable, and closes it with Escape (the focus back on `back_to`)."""
        before = self.actionable(app)
        self.press(self.find(app, opener, opener_role))
        self.find(app, heading, 'heading')
        self.check_rows(app, rows, wait=5)
        self.behind_panel(before, f'the picker "{heading}"')
        self.check_screen(app)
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

    # ---- Home --------------------------------------------------------------------------------
    def home(self, app):
        self.step = 'Home'
        self.focus_window('砺言')
        self.check_rows(app, [Row('push button', '主页', ['Press', 'SetFocus'], is_=['checked']),
                              Row('push button', '资料', ['Press', 'SetFocus'], not_=['checked']),
                              Row('push button', '高级模式', ['Press', 'SetFocus'], is_=['checked']),
                              Row('push button', '自动模式', ['Press', 'SetFocus'], not_=['checked']),
                              Row('push button', '这台电脑上看', ['Press', 'SetFocus'], is_=['checked']),
                              Row('push button', '手机上看（转发）', ['Press', 'SetFocus'], not_=['checked']),
                              Row('push button', '开始面试', ['Press', 'SetFocus'])])
        self.check_screen(app)

        self.step = 'Home, 选择简历'
        self.picker(app, '更换简历', 'push button', '选择简历',
                    [Row('list item', 'Product manager resume', ['Press', 'SetFocus'], is_=['checked']),
                     Row('list item', '后端工程师简历', ['Press', 'SetFocus'], not_=['checked'])],
                    back_to=('更换简历', 'push button'))

        self.step = 'Home, 本场设置'
        before = self.actionable(app)
        self.press(self.find(app, '调整设置', 'push button'))
        self.find(app, '本场设置', 'heading')
        self.check_rows(app, [Row('list item', '语言', ['Press', 'SetFocus']),
                              Row('list item', '处理区域', ['Press', 'SetFocus']),
                              Row('list item', '回答模型', ['Press', 'SetFocus']),
                              Row('list item', '回答提示词', ['Press', 'SetFocus']),
                              Row('check box', '知识库', ['Toggle', 'Press', 'SetFocus'], is_=['checked']),
                              Row('list item', '翻译', ['Press', 'SetFocus']),
                              Row('push button', '完成', ['Press', 'SetFocus'])], wait=5)
        self.behind_panel(before, 'the sheet "本场设置"')
        self.check_screen(app)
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
        self.expect_focus(app, '调整设置', 'push button')


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    host = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    walk = BusWalk()
    status = 0
    try:
        if 'ready' not in (host.stdout.readline() or ''):
            print('bus walk: the application did not start')
            return 1
        app = walk.app('velmotin', wait=PATIENCE)
        walk.landing(app)
        walk.sign_in_modes(app)
        walk.sign_in(app)
        walk.home(app)
        walk.account_menu(app)
        walk.materials_panels(app)
        walk.knowledge_base_delete(app)
    except AssertionError as failure:
        print(f'FAIL {failure}')
        status = 1
    finally:
        try:
            host.stdin.write('quit\n')
            host.stdin.close()
            code = host.wait(timeout=PATIENCE)
        except Exception:
            host.kill()
            code = host.wait()
        if code != 0:
            print(f'bus walk: the application ended with {code} (3: it logged warnings)')
            status = 1
    if walk.failures:
        status = 1
    print('bus walk: ' + ('PASS' if status == 0 else f'FAIL ({len(walk.failures)} rows)'))
    return status


if __name__ == '__main__':
    sys.exit(main())
