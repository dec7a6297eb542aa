"""The table of the Orca walk (orca_walk.py): what Orca must speak for each key, screen by screen.

A scene starts where its first step puts the application (Reset: the host's `reset PATH`; or where
the scene before it left it), and its steps are keys typed into the window:
  Reset(PATH)            every popup closed and the router at PATH;
  TabTo(TARGET)          Tab, again and again (at most 40 times), until what Orca speaks for one
                         Tab matches TARGET: the way a reader's user reaches a control
                         (back=True: Shift+Tab, the shorter way round from where the focus is);
  Key(KEY)               one key (xdotool's name: Tab, shift+Tab, Return, space, Escape, Down, End,
                         Next for Page Down);
  Type(TEXT)             the text typed into the focused field;
  Ask(COMMAND)           a command of the host program (`points N`: the account's balance);
  SetFocus(NAME, ROLE)   the focus put on a control over the bus, as a reader's user puts it
                         there (its SetFocus action), for a control no key reaches;
  Notice(ACTION)         waits for a top card offering ACTION to show (fresh=True: a card that
                         comes once the one shown went; with a `row`: what Orca speaks from
                         then on is judged).
A step given a `row` is a row of the table: after its key, what Orca speaks must match each regex
of `says` (it is waited for, up to a bound), and must match none of `not_says` nor NOWHERE. The
regexes run over the utterances spoken after the key (its echo, "tab" for Tab, and what came
before it left out), one a line, with re.M: ^ and $ are a line's ends, and `.` does not pass
from one utterance to the next (`said()` below does).

The scenes stand in two groups, each judged and counted on its own:
  reads  what the reader gets on the screens a user meets first: sign-in, Home, a dialog, a
         picker, 设置 and 资料's drawer;
  told   what the reader must be told and was not: Return acting on what it is on, a dialog's
         message and an alert as they show, the state of the current choice, a row's place
         counted over its list's rows, the page heard after a page change (not the window's
         root), a top card that leaves the focus where it was, the focus going back where
         the user goes on (back from a page, a dialog's step that gave way to the next).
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
    holds the focus on the page (a panel, a page, a landmark, …), or alone: the name of the page
    the focus moved into, before its control."""
    return rf'^{re.escape(title)}(?: (?:heading|panel|page|section|landmark|filler|scroll pane|form|grouping|region|document)\b|$)'


@dataclass
class Reset:
    path: str


@dataclass
class Type:
    text: str


@dataclass
class Ask:
    command: str


@dataclass
class SetFocus:
    name: str
    role: str


@dataclass
class Notice:
    action: str
    row: str = None
    # A card that comes once the one shown went.
    fresh: bool = False
    says: list = field(default_factory=list)
    not_says: list = field(default_factory=list)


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
    group: str = 'reads'


ACCOUNT = r'^138\*{4}8000 push button'
CONTROL = r'(?:push button|toggle button|radio button|page tab|combo box|check box|text|list item|link)'

# ---- reads ------------------------------------------------------------------------------------

# The account button says whose account it is and its balance; Space opens its menu.
HOME_ACCOUNT = Scene('Home, the account menu', [
    Reset('/'),
    TabTo(ACCOUNT, back=True, row='the account button reads the account and its balance',
          says=[said(r'138\*{4}8000 push button', '1,200 砺点')]),
    Key('space', row='Space on the account button opens the account menu, a dialog, on its 退出登录',
        says=[r'^账号菜单 dialog\b', r'^退出登录\b']),
    Key('Escape', row='Escape closes the account menu, and the focus is back on the account button',
        says=[ACCOUNT], not_says=[r'\bdialog\b']),
])

# 资料's resumes: a row reads the resume and when it changed; a resume's drawer is a dialog named
# by it, read whole.
MATERIALS_DRAWER = Scene('资料, a resume\'s drawer', [
    Reset('/'),
    TabTo(r'^资料\b', back=True),
    Key('space'),
    TabTo(r'^导入简历 push button'),
    Key('Tab', row='the first resume reads its name and when it was updated',
        says=[said('Product manager resume', '2023年11月14日更新')]),
    TabTo(r'^后端工程师简历\b'),
    Key('Return', row='Return on a resume opens its drawer, a dialog named by the resume, its text read',
        says=[r'^后端工程师简历 dialog\b', '求职意向：后端工程师']),
    Key('Escape', row='Escape closes the drawer, and the focus is back on the resume',
        says=[r'^后端工程师简历\b'], not_says=[r'\bdialog\b']),
])

# 设置's language picker: a dialog on the current language, checked.
SETTINGS = Scene('设置', [
    Reset('/settings'),
    TabTo(r'^语言\b'),
    Key('Return', row='Return on "语言" opens the language picker, a dialog, on the current language, checked',
        says=[r'^语言 dialog\b', said('中文', ON)]),
    Key('shift+Tab', row='the picker\'s other language is not read as chosen',
        says=[r'^English\b'], not_says=[said('English', ON)]),
    Key('Escape', row='Escape closes the language picker, and the focus is back on "语言"',
        says=[r'^语言\b'], not_says=[r'\bdialog\b']),
])

# The sign-out: its confirmation is a dialog named by it, on its 取消; signing out leads to the
# landing, on its 开始使用.
SIGN_OUT = Scene('退出登录', [
    Reset('/'),
    TabTo(ACCOUNT, back=True),
    Key('space'),
    Key('Return', row='Return on the menu\'s 退出登录 opens its confirmation, a dialog named 退出登录, on 取消',
        says=[r'^退出登录 dialog\b', r'^取消 push button']),
    Key('Escape', row='Escape closes the confirmation, and the focus is back on the account button',
        says=[ACCOUNT], not_says=[r'\bdialog\b']),
    Key('space'),
    Key('Return'),
    TabTo(r'^退出登录 push button'),
    Key('Return', row='after the sign-out the focus is on the landing: its "开始使用" or its title',
        says=[r'^(?:开始使用 push button|.+ heading\b)']),
])

# The landing: its agreement, a check box, and its 开始使用.
LANDING = Scene('the landing', [
    Reset('/landing'),
    TabTo(r'^我已阅读并同意用户协议和隐私政策 check box', row='the agreement reads as a check box, checked',
          says=[said('我已阅读并同意用户协议和隐私政策 check box', ON)]),
    Key('space', row='Space on the agreement reads it not checked',
        says=[r'^not checked\b']),
    Key('space', row='Space on the agreement again reads it checked',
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

# The country picker: a dialog on its search; the countries read their names and codes.
COUNTRY_PICKER = Scene('the country picker', [
    Reset('/login'),
    TabTo(r'^\+86 push button'),
    Key('Return', row='Return on the dial code opens the country picker, a dialog, on its search',
        says=[r'^选择国家/地区 dialog\b', r'^选择国家/地区 text\b']),
    Key('Tab', row='the first country reads its name and its code',
        says=[r'^中国 \+86\b']),
    Key('Escape', row='Escape closes the picker, and the focus is back on the dial code',
        says=[r'^\+86 push button'], not_says=[r'\bdialog\b']),
], signed_in=False)

# ---- told -------------------------------------------------------------------------------------

# The landing's refusal is heard as it shows, as the sign-in's error is.
TOLD_LANDING = Scene('the landing\'s refusal', [
    Reset('/landing'),
    TabTo(r'^我已阅读并同意用户协议和隐私政策 check box'),
    Key('space'),
    Key('shift+Tab'),
    Key('Return', row='Return on "开始使用" without the agreement says "请先同意用户协议和隐私政策"',
        says=['请先同意用户协议和隐私政策'], not_says=[r'^手机号 text']),
], signed_in=False, group='told')

# The country picker's 56 countries counted, its keys going from the focused row.
TOLD_COUNTRIES = Scene('the country picker\'s places and keys', [
    Reset('/login'),
    TabTo(r'^\+86 push button'),
    Key('Return'),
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
    Key('Escape'),
], signed_in=False, group='told')

# Signing in by password: the page that comes is heard, its title or its first control.
TOLD_SIGN_IN = Scene('the sign-in\'s page', [
    Reset('/login'),
    TabTo(r'^密码登录 page tab'),
    Key('space'),
    TabTo(r'^手机号 text'),
    Type('13800138000'),
    TabTo(r'^密码 password text'),
    Type('demo-password'),
    TabTo(r'^登录 push button'),
    Key('Return', row='after the sign-in the reader hears the page that came: its title or its first control',
        says=[rf'^(?:.+ heading|\S.* {CONTROL})\b']),
], signed_in=False, group='told')

# The sidebar's entries are a choice of one page: the page shown reads chosen; Return acts on an
# entry as Space does.
TOLD_SIDEBAR = Scene('Home, the sidebar', [
    Reset('/'),
    TabTo(r'^主页\b', row='the sidebar\'s "主页" reads as the page shown',
          says=[said('主页', ON)]),
    Key('Tab', row='the sidebar\'s "资料" reads as not shown',
        says=[said('资料', OFF)]),
    TabTo(r'^模拟面试\b'),
    # Orca speaks nothing of a focused entry that becomes chosen: back on it, it reads chosen.
    Key('Return'),
    Key('shift+Tab'),
    Key('Tab', row='Return on the sidebar\'s "模拟面试" chooses its page: back on the entry, it reads chosen',
        says=[said('模拟面试', ON)]),
], group='told')

# The mode and the answer's place are choices of one: the chosen reads chosen, the other not.
TOLD_CHOICES = Scene('Home, the mode and 答案在', [
    Reset('/'),
    TabTo(r'^高级模式\b', row='"高级模式" reads chosen',
          says=[said('高级模式', ON)]),
    Key('Tab', row='"自动模式" reads not chosen',
        says=[said('自动模式', OFF)]),
    Key('Tab', row='答案在 "这台电脑上看" reads chosen',
        says=[said('这台电脑上看', ON)]),
    Key('Tab', row='答案在 "手机上看（转发）" reads not chosen',
        says=[said('手机上看（转发）', OFF)]),
], group='told')

# The account button acts on Return; the sign-out's confirmation says what it asks as it opens.
TOLD_SIGN_OUT = Scene('退出登录\'s question', [
    Reset('/'),
    TabTo(ACCOUNT, back=True),
    Key('Return', row='Return on the account button opens the account menu',
        says=[r'^账号菜单\b']),
    Reset('/'),
    TabTo(ACCOUNT, back=True),
    Key('space'),
    Key('Return', row='the sign-out\'s confirmation, opened, says its message "确定要退出登录吗？"',
        says=[r'^退出登录 dialog\b', '确定要退出登录吗？']),
    Key('Escape'),
], group='told')

# 资料's resumes are a list of two.
TOLD_RESUMES = Scene('资料, the resumes\' places', [
    Reset('/'),
    TabTo(r'^资料\b', back=True),
    Key('space'),
    TabTo(r'^导入简历 push button'),
    Key('Tab', row='the first resume reads 1 of the 2 resumes',
        says=[said('Product manager resume', at((1, 2)))]),
    TabTo(r'^后端工程师简历\b', row='the second resume reads 2 of 2',
          says=[said('后端工程师简历', at((2, 2)))]),
], group='told')

# 设置's rows say the value they show; their place counts the rows (of their section or of the
# page), not the texts, icons and dividers between them; a page that comes is heard.
TOLD_SETTINGS = Scene('设置, values, places and pages', [
    Reset('/settings'),
    TabTo(r'^语言\b', row='设置\'s "语言" says its value 中文 and its place among the rows',
          says=[said('语言', '中文'), said('语言', at((1, 2), (2, 10)), within=80)]),
    Key('Tab', row='设置\'s "字体" says its value 1.0x and its place among the rows',
        says=[said('字体', r'1\.0x'), said('字体', at((2, 2), (3, 10)), within=80)]),
    TabTo(r'^联系我们\b', row='设置\'s "联系我们" says its value 微信客服 and its place among the rows',
          says=[said('联系我们', '微信客服'), said('联系我们', at((2, 3), (8, 10)), within=80)]),
    TabTo(r'^语言\b', back=True),
    Key('Return', row='the language picker\'s current language reads 2 of 2',
        says=[said('中文', at((2, 2)))]),
    Key('shift+Tab', row='the picker\'s other language reads 1 of 2',
        says=[said('English', at((1, 2)))], not_says=[said('English', ON)]),
    Key('Escape'),
    TabTo(r'^字体\b'),
    Key('Return', row='Return on "字体" opens its page, and the reader hears which page it is',
        says=[page_heard('字体')]),
], group='told')

# A top card takes no focus when it comes, also once a reader's user put the focus on a card's
# action (the low balance's first card, of two minutes left): the keys meant for the question
# field stay there when the next card (of one minute left) comes.
TOLD_CARDS = Scene('a live session\'s top cards', [
    Reset('/'),
    Ask('points 19'),
    TabTo(r'^开始面试 push button'),
    Key('Return'),
    TabTo(r'^跳过检测 push button'),
    Key('Return'),
    Notice('购买点数'),
    SetFocus('购买点数', 'push button'),
    SetFocus('输入问题', 'text'),
    # The balance lasts two minutes: the card of its last minute comes a minute after the first.
    Notice('购买点数', fresh=True),
    # A card that took the focus keeps it from the field: Shift+Tab stays in the card, or goes
    # from the card back to the field.
    Key('shift+Tab', row='Shift+Tab after the card came goes from the question field to the control before it, not into the card',
        says=[rf'^\S.* {CONTROL}\b'], not_says=[r'^购买点数 push button', r'^输入问题 text\b']),
], group='told')

# The keyboard goes on where the user goes on: back from the live page on 开始面试, which opened it
# through the sound check (not on the control before it); past the paywall's 继续 on the payment
# step's first control (not on the 继续 its step hid).
TOLD_BACK_FROM_LIVE = Scene('back from the live page', [
    Reset('/'),
    Ask('points 1200'),
    TabTo(r'^开始面试 push button'),
    Key('Return'),
    TabTo(r'^跳过检测 push button'),
    Key('Return'),
    TabTo(r'^返回 push button', back=True),
    Key('Return'),
    TabTo(r'^结束 push button'),
    Key('Return', row='back from the live page, the focus is on 开始面试 again, which started it',
        says=[r'^开始面试 push button'], not_says=[r'^高级模式\b']),
], group='told')

TOLD_PAYWALL = Scene('the paywall\'s 继续', [
    Reset('/'),
    TabTo(r'^购买 push button', back=True),
    Key('space'),
    TabTo(r'^继续 push button'),
    Key('Return', row='the paywall\'s 继续 goes to the payment step, on its first control',
        says=[r'^返回选择点数 push button'], not_says=[r'^继续 push button']),
], group='told')

GROUPS = {
    'reads': 'what the reader gets: sign-in, Home, a dialog, a picker, 设置, 资料\'s drawer',
    'told': ('what the reader must be told: Return acting, a dialog\'s message and an alert heard, the current '
             'choice\'s state, a row\'s place among its list\'s rows, the page heard after a page change, a top '
             'card that takes no focus, the focus back where the user goes on'),
}

SCENES = [HOME_ACCOUNT, MATERIALS_DRAWER, SETTINGS, SIGN_OUT, LANDING, SIGN_IN_TABS, COUNTRY_PICKER,
          TOLD_LANDING, TOLD_COUNTRIES, TOLD_SIGN_IN, TOLD_SIDEBAR, TOLD_CHOICES, TOLD_SIGN_OUT, TOLD_RESUMES,
          TOLD_SETTINGS, TOLD_CARDS, TOLD_BACK_FROM_LIVE, TOLD_PAYWALL]
