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

    def __init__(self, role, name, actions=None, is_=(), not_=(), value=None):
        self.role, self.name, self.actions, self.is_, self.not_ = role, name, actions, tuple(is_), tuple(not_)
        self.value = value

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
        values = row.value if isinstance(row.value, tuple) else (row.value,)
        if row.value is not None and self.value_of(node) not in values:
            problems.append(f'value "{self.value_of(node)}", not {" or ".join(values)}')
        if problems:
            self.record(f'{row}: ' + '; '.join(problems) + f' (reads {states})')

    @staticmethod
    def value_of(node):
        """What a reader reads as a control's value: its text (combo boxes, fields)."""
        try:
            return node.queryText().getText(0, -1)
        except Exception:
            return None

    def wait_value(self, root, name, role, value, wait=PATIENCE):
        end = time.time() + wait
        while True:
            node = self.shown(root, name, role)
            if node is not None and self.value_of(node) == value:
                return True
            if time.time() > end:
                return False
            time.sleep(0.2)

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

    # ---- the mock workbench ------------------------------------------------------------------
    def mock_workbench(self, app):
        self.step = 'mock workbench'
        self.press(self.find(app, '模拟面试', 'push button'))
        self.find(app, '生成面试计划', 'heading', wait=PATIENCE)
        self.check_rows(app, [Row('push button', '模拟面试', ['Press', 'SetFocus'], is_=['checked']),
                              Row('push button', '主页', ['Press', 'SetFocus'], not_=['checked']),
                              Row('combo box', '简历分析', ['Press', 'SetFocus'], not_=['expanded'], value='简历分析 #503'),
                              Row('combo box', '岗位分析', ['Press', 'SetFocus'], value=('平台架构师 · 示例云', 'Senior backend engineer · Example Corp')),
                              Row('combo box', '计划档位', ['Press', 'SetFocus'], value='免费体验 · 0 砺点'),
                              Row('push button', '生成面试计划', ['Press', 'SetFocus'])])
        self.check_screen(app)
        # A press opens the list, its current row selected; a row's press chooses it, once, and
        # closes the list.
        self.step = 'mock workbench, 简历分析'
        self.press(self.find(app, '简历分析', 'combo box'))
        if not self.wait_state(app, '简历分析', 'combo box', 'expanded', wait=10):
            self.record('combo box "简历分析": its press did not open its list')
            return
        self.check_rows(app, [Row('list item', '简历分析 #503', ['Press'], is_=['selected']),
                              Row('list item', '简历分析 #502', ['Press'], not_=['selected'])], wait=5)
        self.press(self.find(app, '简历分析 #502', 'list item'))
        if not self.wait_value(app, '简历分析', 'combo box', '简历分析 #502', wait=10):
            self.record('combo box "简历分析": a row\'s press did not choose it')
        self.wait_gone(app, '简历分析 #503', 'list item')
        self.check_rows(app, [Row('combo box', '简历分析', ['Press', 'SetFocus'], not_=['expanded'], value='简历分析 #502')], wait=5)

    # ---- the settings ------------------------------------------------------------------------
    def settings(self, app):
        self.step = 'settings'
        self.press(self.find(app, '设置', 'push button'))
        self.find(app, '账号与安全', 'heading', wait=PATIENCE)
        self.check_rows(app, [Row('push button', '设置', ['Press', 'SetFocus'], is_=['checked']),
                              Row('push button', '模拟面试', ['Press', 'SetFocus'], not_=['checked']),
                              Row('list item', '账号与安全', ['Press', 'SetFocus']),
                              Row('list item', '语言', ['Press', 'SetFocus']),
                              Row('list item', '字体', ['Press', 'SetFocus']),
                              Row('list item', '检查更新', ['Press', 'SetFocus'])])
        # The values beside the rows are read, as they are shown.
        shown = self.texts(app)
        for value in ('中文', '1.0x'):
            if value not in shown:
                self.record(f'settings: the value "{value}" is not read')
        self.check_screen(app)
        self.step = 'settings, 语言'
        self.picker(app, '语言', 'list item', '语言',
                    [Row('list item', '中文', ['Press', 'SetFocus'], is_=['checked']),
                     Row('list item', 'English', ['Press', 'SetFocus'], not_=['checked'])],
                    back_to=('语言', 'list item'))

    # ---- a live session ----------------------------------------------------------------------
    def live_session(self, app):
        self.step = 'live session'
        self.press(self.find(app, '主页', 'push button'))
        self.press(self.find(app, '开始面试', 'push button', wait=PATIENCE))
        # The first start of a mode offers the sound check: skipped.
        self.press(self.find(app, '跳过检测', 'push button', wait=PATIENCE))
        self.find(app, '结束面试', 'push button', wait=PATIENCE)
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
        self.check_screen(app)

        self.step = 'live session, 设置'
        before = self.actionable(app)
        self.press(self.find(app, '设置', 'push button'))
        self.check_rows(app, [Row('list item', '知识库已启用', is_=['checked']),
                              Row('list item', '不自动跳转到新问题', not_=['checked']),
                              Row('list item', '原文和翻译', is_=['checked']),
                              Row('list item', '仅原文', not_=['checked']),
                              Row('push button', '完成', ['Press', 'SetFocus'])])
        self.behind_panel(before, 'the settings sheet')
        self.check_screen(app)
        # A choice's press takes it, once: the one chosen reads checked, the one before not.
        self.press(self.find(app, '仅原文', 'list item'))
        if not self.wait_state(app, '仅原文', 'list item', 'checked', wait=10):
            self.record('list item "仅原文": its press did not choose it')
        elif not self.wait_state(app, '原文和翻译', 'list item', 'checked', present=False, wait=10):
            self.record('list item "原文和翻译" still reads checked beside the new choice')
        self.key('Escape')
        self.wait_gone(app, '完成', 'push button')

        # The end confirmation is named by its title and its question is read; 取消 keeps the session.
        self.step = 'live session, 结束面试'
        before = self.actionable(app)
        self.press(self.find(app, '结束面试', 'push button'))
        dialog = self.find(app, '结束面试', 'dialog', wait=PATIENCE)
        if '确定要结束当前面试吗？' not in self.texts(dialog):
            self.record('dialog "结束面试": its question "确定要结束当前面试吗？" is not read')
        self.behind_panel(before, 'the end confirmation')
        self.press(self.find(dialog, '取消', 'push button'))
        self.wait_gone(app, '结束面试', 'dialog')
        self.find(app, '结束面试', 'push button')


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
        walk.mock_workbench(app)
        walk.settings(app)
        walk.live_session(app)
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
