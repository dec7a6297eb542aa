"""The table of the Orca walk (orca_walk.py): what Orca must speak for each key, screen by screen.

A scene starts where its first step puts the application (Reset: the host's `reset PATH`; or where
the scene before it left it), and its steps are keys typed into the window:
  Reset(PATH)            every popup closed and the router at PATH;
  TabTo(TARGET)          Tab, again and again (at most 40 times), until what Orca speaks for one
                         Tab matches TARGET: the way a reader's user reaches a control
                         (back=True: Shift+Tab, the shorter way round from where the focus is);
  Key(KEY)               one key (xdotool's name: Tab, shift+Tab, Return, space, Escape, Down, End,
                         Next for Page Down).
A step given a `row` is a row of the table: after its key, what Orca speaks must match each regex
of `says` (it is waited for, up to a bound), and must match none of `not_says` nor NOWHERE. The
regexes run over the utterances spoken after the key (its echo, "tab" for Tab, and what came
before it left out), one a line, with re.M: ^ and $ are a line's ends, and `.` does not pass
from one utterance to the next (`said()` below does).
"""
import re
from dataclasses import dataclass, field

# What Orca says of a choice's state: a toggle button "pressed", a check box or a checkable row
# "checked", a radio button "selected"; and of the other choices "not pressed", "not checked",
# "not selected". (A page tab reads no state at all.)
ON = r'(?<!not )\b(?:pressed|checked|selected)\b'
OFF = r'\bnot (?:pressed|checked|selected)\b'
# The focus on the window's unnamed root, on no control: what Orca says when the focus falls to
# nowhere. No row may hear it.
NOWHERE = r'^layered pane\.$'


def said(*parts, within=60):
    """The parts spoken in this order, each within `within` characters after the one before (in
    the same utterance or the next ones)."""
    return f'[\\s\\S]{{0,{within}}}?'.join(parts)


def at(*places):
    """Orca's position of the focused row, "N of M": one of `places`, each (N, M)."""
    return r'\b(?:' + '|'.join(f'{n} of {m}' for n, m in places) + r')\b'


def page_heard(title):
    """The reader hears which page came: its title, read as a heading or as the name of what
    holds the focus on the page (a panel, a page, a landmark, …)."""
    return rf'^{re.escape(title)} (?:heading|panel|page|section|landmark|filler|scroll pane|form|grouping|region|document)\b'


@dataclass
class Reset:
    path: str


@dataclass
class TabTo:
    target: str
    row: str = None
    # Shift+Tab: the way round the Tab order that is shorter from where the focus is.
    back: bool = False
    says: list = field(default_factory=list)
    not_says: list = field(default_factory=list)


@dataclass
class Key:
    key: str
    row: str = None
    says: list = field(default_factory=list)
    not_says: list = field(default_factory=list)


@dataclass
class Scene:
    name: str
    steps: list
    # Whether the scene starts signed in (the host starts so when the first scene run does).
    signed_in: bool = True


# The sidebar's entries are a choice of one page: the page shown reads chosen.
HOME_SIDEBAR = Scene('Home, the sidebar', [
    Reset('/'),
    TabTo(r'^主页\b', row='the sidebar\'s "主页" reads as the page shown',
          says=[said('主页', ON)]),
    Key('Tab', row='the sidebar\'s "资料" reads as not shown',
        says=[said('资料', OFF)]),
    Key('Return', row='Return on the sidebar\'s "资料" opens its page, and the reader hears which page it is',
        says=[page_heard('资料')]),
])

# The mode and the answer's place are choices of one: the chosen reads chosen, the other not.
HOME_CHOICES = Scene('Home, the mode and 答案在', [
    Reset('/'),
    TabTo(r'^高级模式\b', row='"高级模式" reads chosen',
          says=[said('高级模式', ON)]),
    Key('Tab', row='"自动模式" reads not chosen',
        says=[said('自动模式', OFF)]),
    Key('Tab', row='答案在 "这台电脑上看" reads chosen',
        says=[said('这台电脑上看', ON)]),
    Key('Tab', row='答案在 "手机上看（转发）" reads not chosen',
        says=[said('手机上看（转发）', OFF)]),
])

# 资料's resumes are a list of two, and a resume's drawer is a dialog named by it.
MATERIALS_DRAWER = Scene('资料, a resume\'s drawer', [
    Reset('/'),
    TabTo(r'^资料 ', back=True),
    Key('space'),
    TabTo(r'^导入简历 push button'),
    Key('Tab', row='the first resume reads 1 of the 2 resumes',
        says=[said('Product manager resume', at((1, 2)))]),
    TabTo(r'^后端工程师简历\b', row='the second resume reads 2 of 2',
          says=[said('后端工程师简历', at((2, 2)))]),
    Key('Return', row='Return on a resume opens its drawer, a dialog named by the resume',
        says=[r'^后端工程师简历 dialog\b']),
    Key('Escape', row='Escape closes the drawer, and the focus is back on the resume',
        says=[r'^后端工程师简历\b'], not_says=[r'\bdialog\b']),
])

# 设置's rows say the value they show; their place counts the rows (of their section or of the
# page), not the texts, icons and dividers between them.
SETTINGS = Scene('设置', [
    Reset('/settings'),
    TabTo(r'^语言\b', row='设置\'s "语言" says its value 中文 and its place among the rows',
          says=[said('语言', '中文'), said('语言', at((1, 2), (2, 10)), within=80)]),
    Key('Tab', row='设置\'s "字体" says its value 1.0x and its place among the rows',
        says=[said('字体', r'1\.0x'), said('字体', at((2, 2), (3, 10)), within=80)]),
    TabTo(r'^联系我们\b', row='设置\'s "联系我们" says its value 微信客服 and its place among the rows',
          says=[said('联系我们', '微信客服'), said('联系我们', at((2, 3), (8, 10)), within=80)]),
    TabTo(r'^语言\b', back=True),
    Key('Return', row='Return on "语言" opens the language picker, a dialog, on the current language: checked, 2 of 2',
        says=[r'^语言 dialog\b', said('中文', ON, at((2, 2)))]),
    Key('shift+Tab', row='the picker\'s other language reads not chosen, 1 of 2',
        says=[said('English', at((1, 2)))], not_says=[said('English', ON)]),
    Key('Escape', row='Escape closes the language picker, and the focus is back on "语言"',
        says=[r'^语言\b'], not_says=[r'\bdialog\b']),
    TabTo(r'^字体\b'),
    Key('Return', row='Return on "字体" opens its page, and the reader hears which page it is',
        says=[page_heard('字体')]),
])

# The account button opens the account menu; the sign-out's confirmation says what it asks when
# it opens; signing out leads to the landing.
SIGN_OUT = Scene('退出登录', [
    Reset('/'),
    TabTo(r'^138\*{4}8000 push button', back=True),
    Key('Return', row='Return on the account button opens the account menu',
        says=[r'^账号菜单\b']),
    # The menu closed, the focus is on the account button again (or still).
    Key('Escape'),
    Key('space'),
    Key('Return', row='the sign-out\'s confirmation, opened, says its message "确定要退出登录吗？"',
        says=[r'^退出登录 dialog\b', '确定要退出登录吗？']),
    Key('Escape', row='Escape closes the confirmation, and the focus is back on the account button',
        says=[r'^138\*{4}8000 push button'], not_says=[r'\bdialog\b']),
    Key('space'),
    Key('Return'),
    TabTo(r'^退出登录 push button'),
    Key('Return', row='after the sign-out the focus is on the landing: its "开始使用" or its title',
        says=[r'^(?:开始使用 push button|.+ heading\b)']),
])

# The landing: its agreement and its 开始使用.
LANDING = Scene('the landing', [
    Reset('/landing'),
    TabTo(r'^我已阅读并同意用户协议和隐私政策 check box', row='the agreement reads as a check box, checked',
          says=[said('我已阅读并同意用户协议和隐私政策 check box', ON)]),
    Key('space', row='Space on the agreement reads it not checked',
        says=[r'^not checked\b']),
    Key('shift+Tab'),
    Key('Return', row='Return on "开始使用" without the agreement says "请先同意用户协议和隐私政策"',
        says=['请先同意用户协议和隐私政策'], not_says=[r'^手机号 text']),
    TabTo(r'^我已阅读并同意用户协议和隐私政策 check box'),
    Key('space', row='Space on the agreement reads it checked',
        says=[r'^checked\b']),
    Key('shift+Tab'),
    Key('Return', row='Return on "开始使用" with the agreement opens the sign-in, on the phone number',
        says=[r'^手机号 text']),
], signed_in=False)

# The sign-in's three methods are page tabs, counted.
SIGN_IN_TABS = Scene('the sign-in\'s methods', [
    Reset('/login'),
    TabTo(r'^短信验证码 page tab', row='the first sign-in method reads 1 of 3',
          says=[said('短信验证码 page tab', at((1, 3)))]),
    Key('Tab', row='the second sign-in method reads 2 of 3',
        says=[said('邮箱验证码 page tab', at((2, 3)))]),
    Key('Tab', row='the third sign-in method reads 3 of 3',
        says=[said('密码登录 page tab', at((3, 3)))]),
], signed_in=False)

# The country picker: its 56 countries counted, its arrows going from the focused row.
COUNTRY_PICKER = Scene('the country picker', [
    Reset('/login'),
    TabTo(r'^\+86 push button'),
    Key('Return', row='Return on the dial code opens the country picker, a dialog, on its search',
        says=[r'^选择国家/地区 dialog\b', r'^选择国家/地区 text\b']),
    Key('Tab', row='the first country reads 1 of 56',
        says=[said(r'中国 \+86', at((1, 56)))]),
    Key('Tab', row='the second country reads 2 of 56',
        says=[said(r'香港 \+852', at((2, 56)))]),
    Key('Down', row='Down after a Tab reads the next country, 3 of 56',
        says=[said(r'澳门 \+853', at((3, 56)))]),
    TabTo(r'^台湾 \+886'),
    Key('Down', row='Down goes on from the focused country (台湾), to 美国, 5 of 56',
        says=[said(r'美国 \+1\b', at((5, 56)))], not_says=[r'^澳门']),
    Key('Next', row='Page Down goes on down the list from 美国',
        says=[said(r'\+\d+', r'\b(?:[6-9]|[1-5]\d) of 56\b')]),
    Key('End', row='End goes to the last country, 56 of 56',
        says=[said(r'缅甸 \+95', at((56, 56)))]),
    Key('Escape', row='Escape closes the picker, and the focus is back on the dial code',
        says=[r'^\+86 push button'], not_says=[r'\bdialog\b']),
], signed_in=False)

SCENES = [HOME_SIDEBAR, HOME_CHOICES, MATERIALS_DRAWER, SETTINGS, SIGN_OUT, LANDING, SIGN_IN_TABS, COUNTRY_PICKER]
