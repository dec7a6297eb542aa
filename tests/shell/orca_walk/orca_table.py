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
  Ask(COMMAND)           a command of the host program (`points N`: the account's balance;
                         `asks TEXT`: the live session's interviewer asks a question; `analyses
                         succeed`: the resume analyses that run succeed; with a `row`: what Orca
                         speaks from then on is judged, its words waited for up to `within`
                         seconds where it has one, something the command brings about in its own
                         time);
  Window(TITLE)          the keyboard given to the window of that title once it shows (the
                         captcha's, a program of its own; the application's again after it):
                         the session has no window manager to do so (program=ARGV: that
                         program started first, and ended with the scene: another program's
                         window the user switches to);
  SetFocus(NAME, ROLE)   the focus put on a control over the bus, as a reader's user puts it
                         there (its SetFocus action), for a control no key reaches;
  Skip(TARGET)           a dialog that may open by itself skipped by Return on TARGET, reached
                         by Tab (the sound check before a live session, which opens until it was
                         once skipped); with a `row`: what Orca speaks after that Return, or,
                         when no dialog opened, after the key before, is judged;
  Notice(ACTION)         waits for a top card offering ACTION to show (fresh=True: a card that
                         comes once the one shown went; text=REGEX: a card whose title or
                         message matches; with a `row`: what Orca speaks from then on is judged);
  Heard(ROW, SAYS)       no key: what Orca speaks from then on, by itself (a notification of
                         something that came in its own time), waited for up to `within`
                         seconds.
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
    # With a `row`: what Orca speaks from the command on is judged (what the command brings
    # about by itself: a question the interviewer asks).
    row: str = None
    says: list = field(default_factory=list)
    not_says: list = field(default_factory=list)
    # The bound on the wait for the row's words (s), stretched by the build's factor, for what
    # the command brings about in its own time (a preparation that polls every 3 s); the walk's
    # bound of a row's words when None.
    within: float = None


@dataclass
class SetFocus:
    name: str
    role: str


@dataclass
class Window:
    title: str
    # With a `row`: what Orca speaks once the window has the keyboard is judged.
    row: str = None
    says: list = field(default_factory=list)
    not_says: list = field(default_factory=list)
    # A program started first, whose window that is (another program the user switches to); it
    # ends with its scene.
    program: list = None


@dataclass
class Notice:
    action: str
    row: str = None
    # A card that comes once the one shown went.
    fresh: bool = False
    says: list = field(default_factory=list)
    not_says: list = field(default_factory=list)
    # A card whose title or message matches this regex.
    text: str = None


@dataclass
class Heard:
    row: str
    says: list
    not_says: list = field(default_factory=list)
    # The bound on the wait (s), stretched by the build's factor: what comes by itself may take
    # its time (an analysis that a poll every 3 s finds ready).
    within: float = 120


@dataclass
class Skip:
    target: str
    row: str = None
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
    # A balance of 84 s at the session's rate: the card of two minutes left comes at its start,
    # that of its last minute 24 s later.
    Ask('points 14'),
    TabTo(r'^开始面试 push button'),
    Key('Return'),
    Skip(r'^跳过检测 push button'),
    Notice('购买点数'),
    SetFocus('购买点数', 'push button'),
    SetFocus('输入问题', 'text'),
    Notice('购买点数', text='约 1 分钟'),
    # A card that took the focus keeps it from the field: Shift+Tab stays in the card, or goes
    # from the card back to the field. (Before the field stands the answer on show, a label.)
    Key('shift+Tab', row='Shift+Tab after the card came goes from the question field to the control before it, not into the card',
        says=[rf'^\S.* (?:{CONTROL}|label)\b'], not_says=[r'^购买点数 push button', r'^输入问题 text\b']),
], group='told')

# ---- told: the live interview -----------------------------------------------------------------

# What a notification of the live interview says once: `text` (a regex) after "notification".
def told_once(text):
    return rf'^notification {text}'


def told_twice(text):
    return rf'^notification {text}[\s\S]*^notification {text}'


# The live interview: the page heard by its title; a top card's action reached by F6 from the
# question field and left by it (the low balance's card of its last minute, which comes while the
# focus is there); each question that comes, recognised or typed, heard once as a notification,
# and its answer once it is whole, not its partial texts; the answer on show reached by keyboard
# from the question field, a question's row chosen, its whole answer read, and the field again
# after it; on a phone, a new question's card saying how the keyboard reaches its action.
TOLD_LIVE = Scene('the live interview\'s questions and answers', [
    Reset('/'),
    # A balance of 84 s at the session's rate: the card of two minutes left comes at its start,
    # that of its last minute 24 s later, once the focus is in the question field.
    Ask('points 14'),
    TabTo(r'^开始面试 push button'),
    Key('Return'),
    Skip(r'^跳过检测 push button', row='the live page is heard by its title 面试辅助',
         says=[page_heard('面试辅助')], not_says=[r'^对话记录\b', r'^layered pane$']),
    TabTo(r'^输入问题 text'),
    Notice('购买点数', text='约 1 分钟'),
    Key('F6', row='F6 from the question field goes to the top card\'s action, 购买点数',
        says=[r'^购买点数 push button'], not_says=[r'^输入问题 text\b']),
    Key('F6', row='F6 from the card\'s action goes back to the question field',
        says=[r'^输入问题 text']),
    # Enough for the rest of the session.
    Ask('points 1200'),
    # A question recognition brings, once the page has settled (Orca drops what shows while a page
    # builds).
    Ask('asks 你为什么想离开现在的公司？', row='a question recognition brings is heard as it comes, and its whole answer once it is '
        'complete, each once',
        says=[told_once('第 4 题：你为什么想离开现在的公司？'),
              told_once(said('第 4 题的答案：关于「你为什么想离开现在的公司？」', '最后点出它和这个岗位的关系', within=200))],
        not_says=[told_twice('第 4 题：'), told_twice('第 4 题的答案：')]),
    TabTo(r'^输入问题 text'),
    Type('CAP'),
    Key('Return', row='a typed question is heard as it comes, and its whole answer once it is complete, each once',
        says=[told_once('第 5 题：CAP'), told_once(said('第 5 题的答案：关于「CAP」', '最后点出它和这个岗位的关系', within=200))],
        not_says=[told_twice('第 5 题：'), told_twice('第 5 题的答案：')]),
    Key('shift+Tab', row='Shift+Tab from the question field reaches the answer on show, read whole',
        says=[said('开场（30 秒）', '收尾：点出与岗位的契合点', within=300)]),
    Key('shift+Tab', row='Shift+Tab from the answer reaches the typed question\'s row',
        says=[r'^CAP push button']),
    Key('Return'),
    Key('Tab', row='Tab from the chosen question\'s row reaches its whole answer',
        says=[said('关于「CAP」', '先用一句话给出结论', '最后点出它和这个岗位的关系', within=200)]),
    Key('Tab', row='Tab from the answer goes back to the question field',
        says=[r'^输入问题 text']),
    Ask('resize 390 844'),
    Ask('asks 你的期望薪资是多少？', row='on a phone, a new question\'s card is heard with its question and how the keyboard reaches '
        'its action',
        says=[said('notification 新问题 6', '你的期望薪资是多少？', '按 F6 转到「查看」', within=80)],
        not_says=[r'^你的期望薪资是多少？$']),
    Ask('resize 1280 720'),
    # An answer the service stalls mid-way, for 4.5 s after its first 30 characters, and a question
    # it recognises anew meanwhile: what came is told once the answer paused, the question again
    # as replaced, and the rest once it came, as the answer's continuation.
    Ask('stalls 30 4500 Redis|Redis 的持久化', row='an answer the service stalls is told as far as it came, then its question '
        'replaced, then the rest of the answer as its continuation, each once',
        says=[told_once('第 7 题：Redis'), told_once(said('第 7 题的答案：关于「Redis」', '先用一句话给', within=80)),
              told_once('第 7 题已更新：Redis 的持久化'),
              told_once(said('第 7 题的答案（续）：', '先用一句话给出结论', '最后点出它和这个岗位的关系', within=200))],
        not_says=[told_twice('第 7 题的答案：'), told_twice('第 7 题的答案（续）：'), told_twice('第 7 题已更新：')]),
], group='told')

# A toast is heard once, as a notification of its own: not again by the layer it shows in.
TOLD_TOAST = Scene('a toast, heard once', [
    Reset('/settings'),
    TabTo(r'^检查更新\b'),
    Key('Return', row='the update check\'s toast "已经是最新版本了" is heard once, and its layer not at all',
        says=[told_once('已经是最新版本了')], not_says=[told_twice('已经是最新版本了'), r'^notification 提示']),
], group='told')

# The keyboard goes on where the user goes on: back from the live page on 开始面试, which opened it
# through the sound check (not on the control before it); past the paywall's 继续 on the payment
# step's first control (not on the 继续 its step hid).
TOLD_BACK_FROM_LIVE = Scene('back from the live page', [
    Reset('/'),
    Ask('points 1200'),
    TabTo(r'^开始面试 push button'),
    Key('Return'),
    Skip(r'^跳过检测 push button'),
    TabTo(r'^返回 push button', back=True),
    Key('Return'),
    TabTo(r'^结束 push button'),
    Key('Return', row='back from the live page, the focus is on 开始面试 again, which started it',
        says=[r'^开始面试 push button'], not_says=[r'^高级模式\b']),
], group='told')

# Another program the user switches to (the meeting the interview runs in): an X window of its own.
OTHER_PROGRAM = 'meeting'

# The keyboard stays where the user left it across a switch to another program's window and back:
# in the live page's question field with what was typed there, and what is typed then lands in it
# (not on 返回, where a Space asks to end the session).
TOLD_WINDOW_SWITCH = Scene('the live page across a switch to another program', [
    Reset('/'),
    Ask('points 1200'),
    TabTo(r'^开始面试 push button'),
    Key('Return'),
    Skip(r'^跳过检测 push button'),
    TabTo(r'^输入问题 text'),
    Type('ca'),
    Window(OTHER_PROGRAM, program=['xmessage', '-title', OTHER_PROGRAM, '-geometry', '+0+0', 'the meeting']),
    Window('砺言', row='back from another program\'s window, the keyboard is in the question field, not on 返回',
           says=[r'^输入问题 text'], not_says=[r'^返回 push button']),
    Type('p'),
    Key('shift+Home', row='what is typed after the return lands in the question field: it reads "cap"',
        says=[r'\bcap\b'], not_says=[r'^返回 push button', r'结束面试']),
], group='told')

TOLD_PAYWALL = Scene('the paywall\'s 继续', [
    Reset('/'),
    TabTo(r'^购买 push button', back=True),
    Key('space'),
    TabTo(r'^继续 push button'),
    Key('Return', row='the paywall\'s 继续 goes to the payment step, on its first control',
        says=[r'^返回选择点数 push button'], not_says=[r'^继续 push button']),
], group='told')

# ---- told: names in their context ---------------------------------------------------------------
# What a page, a dialog or a control is heard as, with what it belongs to: the page's own title,
# the current page and sign-in method, a plan's start, the checks, the help, the password's rule,
# the whole resume, and the first-run flow's steps as they come.

# The wide 设置 is heard by its own title, not by its first section's ("账号与安全"); a Return on the
# sidebar says that the entry's page is now the current one; 字体's slider is heard with the page's
# help.
TOLD_PAGE_NAMES = Scene('设置 and the sidebar, heard by name', [
    Reset('/'),
    TabTo(r'^设置\b'),
    Key('Return', row='Return on the sidebar\'s "设置" chooses its page, and the reader hears that it is now the current page',
        says=[r'^notification 当前页面：设置']),
    Reset('/settings'),
    TabTo(r'^字体\b'),
    Key('Return'),
    TabTo(r'^缩放比例 slider', row='字体\'s slider is heard with the page\'s help',
          says=[said('缩放比例 slider', '你可以通过拖动下面的滑块设置字号大小')]),
    Key('Escape', row='back from 字体, the reader hears the page "设置", not its first section "账号与安全"',
        says=[page_heard('设置')], not_says=[r'^账号与安全$']),
    TabTo(r'^账号与安全\.'),
    Key('Return'),
    TabTo(r'^新密码 password text', row='新密码 is heard with its rule',
          says=[said('新密码 password text', '至少 8 个字符，建议使用较长密码。')]),
], group='told')

# 资料's drawer is read whole as it opens: Orca reads a dialog by its labels of three words or more
# where there are any, and a Chinese name is one word.
TOLD_DRAWER = Scene('资料, a resume\'s drawer read whole', [
    Reset('/'),
    TabTo(r'^资料\b', back=True),
    Key('space'),
    TabTo(r'^后端工程师简历\b'),
    Key('Return', row='the resume\'s drawer is read whole as it opens: the name, the companies, the titles and the school',
        says=[r'^后端工程师简历 dialog\b', '演示用户', '星河科技', '高级后端工程师', '华东理工大学']),
    Key('Escape'),
], group='told')

# 模拟面试: a plan's start says which plan it starts; the preflight's start says what the checks
# found; the stage's back asks in a dialog named by its question.
TOLD_MOCK_CONTEXT = Scene('模拟面试, what each control belongs to', [
    Reset('/mock-interview'),
    TabTo(r'^(?:开始面试|继续练习)\b', row='a plan\'s start is named with the plan it starts',
          says=[r'^(?:开始面试|继续练习)，\S.* push button']),
    TabTo(r'^继续练习\b'),
    Key('Return'),
    TabTo(r'^开始模拟面试 push button', row='the preflight\'s start is heard with what the checks found',
          says=[said('开始模拟面试 push button', '麦克风：已授权', '输出设备')]),
    Key('Return'),
    TabTo(r'^返回 push button', back=True),
    Key('Return', row='the stage\'s back asks in a dialog named "结束面试？", on its 取消',
        says=[r'^结束面试？ dialog\b', r'^取消 push button']),
    Key('Tab'),
    Key('Return'),
], group='told')

# The sign-in's methods: the current one says so and what it asks for; Space on 密码登录 keeps the
# focus on the tab and tells that the password comes below.
TOLD_SIGN_IN_METHODS = Scene('the sign-in\'s current method', [
    Reset('/login'),
    TabTo(r'^短信验证码 page tab', row='the current sign-in method says it is the current one and what it asks for',
          says=[said('短信验证码 page tab', '当前登录方式，用手机号和短信验证码登录', within=80)]),
    Key('Tab'),
    Key('Tab'),
    Key('space', row='Space on 密码登录 tells that it is now the current method and that the password comes below',
        says=[r'^notification 当前登录方式，下方填写手机号和密码']),
], signed_in=False, group='told')

# The first-run flow (opened for the demo account, whose file dialog finds the walk's resume.pdf):
# each step is told as it comes, with where the flow is, once, with the control the focus comes to
# (a notification that shows as the focus moves into a step's page of many nodes is dropped by an
# Orca that falls behind: it drops what shows while more than fifty events wait); the job chosen
# reads chosen; the preparation turning ready is heard as it happens; the ready step's start says
# what the interview will ask about.
TOLD_ONBOARDING = Scene('the first-run flow\'s steps', [
    Reset('/onboarding'),
    TabTo(r'^导入简历 push button'),
    Key('Return'),
    TabTo(r'^resume\.pdf\b'),
    Key('Return', row='the job step is told as it comes: where the flow is and the step\'s title; its first job reads 1 of the 6 jobs',
        says=[said('后端开发', at((1, 6)), '第 2 步，共 3 步，你要面什么岗位？')], not_says=[r'^notification 第 \d 步']),
    Key('space', row='Space on a job chooses it, and it reads chosen', says=[ON]),
    TabTo(r'^开始准备 push button'),
    Key('Return', row='the analysis step is told as it comes',
        says=[said('简历分析，分析中 page tab', '第 2 步，共 3 步，先看看面试官可能问你什么')], not_says=[r'^notification 第 \d 步']),
    # The resume's analysis runs until the local cloud has it succeed; the preparation after it
    # turns ready in its own time.
    Ask('analyses succeed', row='the preparation turning ready is heard as it happens (the bar said "好了会在这里叫你")',
        says=[r'^notification 可以开始模拟面试了'], within=120),
    TabTo(r'^可以开始模拟面试了 push button'),
    Key('Return', row='the ready step is told as it comes, and its start with what the interview will ask about',
        says=[said('开始面试 push button', '第 3 步，共 3 步，面试官准备好了，这场会重点问：')], not_says=[r'^notification 第 \d 步']),
], group='told')

# The sign-in by code: the captcha, a program's window of its own, is gone round by Tab (from its
# last control back to its page's first); on the code step the countdown to a new code is a stop
# read as unavailable, and the code's field says where the code went. (The code step is left by
# 修改手机号, its number cleared, for the scenes of the sign-in after it.)
TOLD_CODE = Scene('the sign-in\'s captcha and code', [
    Reset('/login'),
    TabTo(r'^手机号 text'),
    Type('13800138000'),
    TabTo(r'^获取验证码 push button'),
    Key('Return'),
    Window('安全验证'),
    TabTo(r'^关闭 push button'),
    Key('Tab', row='Tab from the captcha\'s last control, 关闭, enters its page on its first control, 通过',
        says=[r'^通过 push button']),
    Key('space'),
    # The captcha passed, the focus is on the code's field.
    Window('砺言'),
    Key('shift+Tab', row='the countdown to a new code is a stop before the code\'s field, read with its seconds as unavailable',
        says=[r'^\d+秒后重新发送 push button grayed']),
    Key('Tab', row='the code\'s field says where the code went, "短信已发送至 +8613800138000"',
        says=[said('验证码 text', r'短信已发送至 \+8613800138000')]),
    TabTo(r'^修改手机号 push button'),
    Key('Return'),
    Key('ctrl+a'),
    Key('BackSpace'),
], signed_in=False, group='told')

# The sidebar's pages are placed among its pages (not among every entry of the sidebar), the mode
# among the modes.
TOLD_CHOICE_PLACES = Scene('Home, the places of the pages and the modes', [
    Reset('/'),
    TabTo(r'^主页\b', row='the sidebar\'s "主页" reads 1 of its 4 pages',
          says=[said('主页', at((1, 4)))]),
    TabTo(r'^设置\b', row='the sidebar\'s "设置" reads 4 of 4, past the entries between that open no page',
          says=[said('设置', at((4, 4)))]),
    TabTo(r'^高级模式\b', row='"高级模式" reads 1 of 2',
          says=[said('高级模式', at((1, 2)))]),
    Key('Tab', row='"自动模式" reads 2 of 2',
        says=[said('自动模式', at((2, 2)))]),
], group='told')

# 资料's knowledge base and jobs are lists of their own; Space on a job opens its page on its first
# control, and its report is read by Tab: the summary and a topic whole, the topic's quotes named
# by it.
TOLD_JOB = Scene('资料, the knowledge base, a job and its report', [
    Reset('/resumes'),
    TabTo(r'^介绍一下你自己', row='资料\'s first knowledge-base entry reads 1 of the 3 entries',
          says=[said('介绍一下你自己', at((1, 3)))]),
    TabTo(r'^后端开发工程师 · 示例科技', row='资料\'s last job reads 3 of the 3 jobs',
          says=[said('后端开发工程师 · 示例科技', at((3, 3)))]),
    Key('space', row='Space on the job opens its page with the keyboard on its first control, 添加岗位',
        says=[r'^添加岗位 push button']),
    Key('Tab', row='Tab from the first control reads the report\'s summary whole',
        says=[said('岗位情报 section', '这是一个偏重后端工程能力的岗位。', '必需：三年以上后端经验', '加分：熟悉云原生')]),
    TabTo(r'^JD 原文（1 处）', row='the first topic\'s "JD 原文（1 处）" is named by its topic',
          says=[r'^JD 原文（1 处），分布式系统 push button']),
    Key('shift+Tab', row='the topic before it is a stop, read whole',
        says=[said(r'1\. 分布式系统 section', 'JD 多处提到', '会怎么问：你们的服务是怎么做限流和熔断的？', '准备一个具体案例')]),
], group='told')

# The knowledge base's entries are placed among the entries, not among its other controls.
TOLD_KNOWLEDGE_BASE = Scene('知识库, the entries\' places', [
    Reset('/knowledge-base'),
    TabTo(r'^介绍一下你自己', row='the knowledge base\'s first entry reads 1 of 3',
          says=[said('介绍一下你自己', at((1, 3)))]),
    TabTo(r'^说说一次慢查询的排查过程。', row='the knowledge base\'s last entry reads 3 of 3',
          says=[said('说说一次慢查询的排查过程。', at((3, 3)))]),
], group='told')

# ---- told: notices told once, and names and places met in a session and its pickers -------

# A live session started from Home with balance enough, the check skipped, and a question asked of
# it, told with its whole answer (`row` says what that row checks in the scene).
def a_session_with_an_answer(row):
    return [
        Reset('/'),
        Ask('points 1200'),
        TabTo(r'^开始面试 push button'),
        Key('Return'),
        Skip(r'^跳过检测 push button'),
        Ask('asks 你为什么想离开现在的公司？', row=row,
            says=[told_once(said('第 4 题的答案：关于「你为什么想离开现在的公司？」', '最后点出它和这个岗位的关系', within=200))]),
    ]


# A session's notices are told once: the paywall opened from the session's top card (the live
# page beneath it hidden and shown again) reads none of its questions and answers again; leaving
# the live page tells nothing of them (not "notification." for each node going with the page),
# and back on Home its announcement is not told again.
TOLD_ONCE = Scene('a session\'s notices, told once', [
    *a_session_with_an_answer('a question of the session is told, and its answer, before the paywall opens'),
    # The low balance's card only once the answer was told, however long that took: two minutes
    # of balance at the session's rate, the card of two minutes left at once.
    Ask('points 12'),
    Notice('购买点数'),
    TabTo(r'^输入问题 text'),
    Key('F6'),
    Key('Return', row='the paywall opened from the session\'s top card tells none of the session\'s questions and answers again',
        says=[r'\bdialog\b'], not_says=[r'^notification 第 \d+ 题']),
    Key('Escape'),
    # Enough balance again for Home's 开始面试 to take the focus back.
    Ask('points 1200'),
    TabTo(r'^返回 push button', back=True),
    Key('Return'),
    TabTo(r'^结束 push button'),
    Key('Return', row='leaving the live page tells nothing of its notices, and back on Home its announcement is not told again',
        says=[r'^开始面试 push button'], not_says=[r'^notification\W*$', r'^notification 第 \d+ 题', r'^notification 新版本上线']),
], group='told')

# The paywall's packs are one choice: the pack drawn chosen (3000 点) reads chosen, each is
# placed among the three packs, and Space chooses one.
TOLD_PAYWALL_PACKS = Scene('the paywall\'s packs', [
    Reset('/'),
    TabTo(r'^购买 push button', back=True),
    Key('space'),
    TabTo(r'^3000 点', row='the pack drawn chosen, 3000 点, reads chosen, 2 of the 3 packs',
          says=[said('3000 点', ON, at((2, 3)), within=120)]),
    Key('shift+Tab', row='the pack before it, 1000 点, reads not chosen, 1 of 3',
        says=[said('1000 点', OFF, at((1, 3)), within=120)]),
    Key('space', row='Space on 1000 点 chooses it, and it reads chosen', says=[ON], not_says=[OFF]),
    Key('Escape'),
], group='told')

# Home's job picker (添加岗位) places each job among the finished analyses it lists (the demo's
# two, and those the first-run flow made before it), not among the nodes of the dialog.
TOLD_JOB_PICKER = Scene('Home\'s job picker', [
    Reset('/'),
    TabTo(r'^添加岗位 push button'),
    Key('Return'),
    Key('Tab', row='the job picker\'s first job reads 1 of its jobs',
        says=[r'\b1 of [2-9]\b']),
    Key('Tab', row='the picker\'s second job reads 2 of its jobs',
        says=[r'\b2 of [2-9]\b']),
    Key('Escape'),
], group='told')

# On a phone, the session's question list reads the counter it draws ("1 / 4"), and a question
# chosen in it says which question is shown now.
TOLD_PHONE_QUESTIONS = Scene('a phone\'s question list', [
    *a_session_with_an_answer('(on the desktop) the question is told, and its answer'),
    Ask('resize 390 844'),
    TabTo(r'^本场问题列表\b', row='the phone\'s question list reads the counter it draws, the question shown of the 4',
          says=[said('本场问题列表', r'\b[1-4] / 4\b', within=80)]),
    Key('Return'),
    TabTo(r'^请简单做一个自我介绍。'),
    Key('Return', row='Return on the first question shows its answer, and the reader hears which question is shown now',
        says=[said('本场问题列表', r'\b1 / 4\b', within=80)]),
    Ask('resize 1280 720'),
], group='told')

# The desktop's transcript (对话记录), read by a sighted user beside the answer, is a stop of the
# Tab order: its newest line, read with who spoke, placed among the lines; Up reads the one before.
TOLD_TRANSCRIPT = Scene('the desktop transcript', [
    *a_session_with_an_answer('(the transcript holds the question) the question is told, and its answer'),
    TabTo(r'^输入问题 text'),
    TabTo(r'^面试官，', row='Tab from the question field reaches the transcript, on its newest line, read with who spoke',
          says=[r'^对话记录\b', said('面试官，', '你为什么想离开现在的公司？')]),
    Key('Up', row='Up reads the line before it',
        says=[r'^(?:面试官|你)，'], not_says=['你为什么想离开现在的公司？']),
    Key('Down', row='Down reads the newest line again',
        says=[said('面试官，', '你为什么想离开现在的公司？')]),
], group='told')

# Signing in by code reaches Home, which the reader hears, as the password's sign-in does: the
# code's last digit signs in; then the sign-out, for the scenes of the sign-in after it.
TOLD_CODE_SIGN_IN = Scene('the sign-in by code', [
    Reset('/login'),
    TabTo(r'^手机号 text'),
    Type('13800138000'),
    TabTo(r'^获取验证码 push button'),
    Key('Return'),
    Window('安全验证'),
    TabTo(r'^关闭 push button'),
    Key('Tab'),
    Key('space'),
    Window('砺言'),
    Type('24681'),
    # The code's last digit signs in, as the code is whole.
    Key('0', row='after the sign-in by code the reader hears the page that came: its title or its first control',
        says=[rf'^(?:.+ heading|\S.* {CONTROL})\b']),
    TabTo(ACCOUNT, back=True),
    Key('space'),
    Key('Return'),
    TabTo(r'^退出登录 push button'),
    Key('Return'),
], signed_in=False, group='told')

GROUPS = {
    'reads': 'what the reader gets: sign-in, Home, a dialog, a picker, 设置, 资料\'s drawer',
    'told': ('what the reader must be told: Return acting, a dialog\'s message and an alert heard, the current '
             'choice\'s state, a row\'s place among its list\'s rows, the page heard after a page change, a top '
             'card that takes no focus, the focus back where the user goes on'),
}

SCENES = [HOME_ACCOUNT, MATERIALS_DRAWER, SETTINGS, SIGN_OUT, LANDING, SIGN_IN_TABS, COUNTRY_PICKER,
          TOLD_LANDING, TOLD_COUNTRIES,
          # Before 密码登录 is chosen: the sign-in by code.
          TOLD_CODE, TOLD_CODE_SIGN_IN,
          TOLD_SIGN_IN_METHODS,
          TOLD_SIGN_IN, TOLD_SIDEBAR, TOLD_CHOICES, TOLD_CHOICE_PLACES, TOLD_SIGN_OUT, TOLD_RESUMES,
          TOLD_JOB, TOLD_KNOWLEDGE_BASE,
          TOLD_SETTINGS,
          TOLD_PAGE_NAMES, TOLD_DRAWER, TOLD_MOCK_CONTEXT,
          # After the demo account's other pages: it takes the account through the first-run flow.
          TOLD_ONBOARDING,
          TOLD_CARDS,
          TOLD_LIVE, TOLD_TOAST, TOLD_BACK_FROM_LIVE, TOLD_WINDOW_SWITCH, TOLD_PAYWALL,
          TOLD_ONCE, TOLD_PAYWALL_PACKS, TOLD_JOB_PICKER, TOLD_PHONE_QUESTIONS, TOLD_TRANSCRIPT]
