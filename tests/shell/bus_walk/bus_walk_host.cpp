// The whole application in a window of an X display, as the host program shows it, over the local
// cloud with devcloud's demo state (demo_walk.h), for a walk over the accessibility bus
// (bus_walk.py): a screen reader and voice control reach it only through the bus, as they reach
// the real program. The host's services are the scripted ones of the in-process walks: the audio
// capture grants both sources and sends frames of silence while the app listens (the scripted
// interviewer asks its questions once sound comes), the mock-interview audio engine is
// scripted. The captcha runs in its own program over devcloud's stand-in of the captcha service.
//
//   bus_walk_host [--signed-in]   --signed-in: the demo account's login is stored before the start,
//                                 so that the application opens at Home.
//
// It prints "bus-walk-host: ready" once the root view is shown, and ends when its standard input
// ends or reads "quit": it closes the application as the window's closing does and exits 0, or 3
// when a warning or critical message was logged on the way or in the tear-down, Qt's own included
// (each is printed with "bus-walk-host: warning:").
//
// What a screen reader cannot learn over the bus, the walk asks here, one command a line; each
// answer is one line "bus-walk-host: reply JSON":
//   texts         the texts drawn in the window that say something (painted_texts.h): [{text, x,
//                 y, w, h, at, size, weight}], in global coordinates, `at` the object names around
//                 the text, `size` its font's height in pixels and `weight` its weight (700 bold);
//   scene         {focus: the item with the keyboard focus or null, popups: the open popups, panel:
//                 the topmost modal panel or null, modal: where the focus is while a modal popup or
//                 panel is open, or null, notices: the toasts and top cards shown}; each {at, kind,
//                 x, y, w, h, ...}: the focus with `drawn` (shown, not transparent, not empty),
//                 `node` (a screen reader has a node for it) and `control` (a stop of the Tab order),
//                 a popup with `modal` and its `kind` (dialog, drawer, menu, list: a combo box's,
//                 tooltip, notices: the layer of the toasts or of the top cards); `modal` {at: the topmost modal popup or panel, held: the focus is on a
//                 control inside it (or in a list it opened over itself), focus: where it is}; a
//                 notice {kind: toast or card, text (a card's title), message (a card's, "" for a
//                 toast), action: the label of what a card offers, "" for none};
//   reset PATH    every popup closed and the router at PATH, for a walk that goes on to the
//                 next screen after one that failed: {};
//   resize W H    the window W × H (a phone's width lays the screens out compact): {};
//   points N      the local cloud's balance of the demo account N points: {};
//   asks TEXT     the interviewer of the live session open asks TEXT, as recognition brings a
//                 question (its words, the question, its answer): {}, or {error} without one;
//   stalls N MS TEXT|NEW  the same, but the service stalls for MS milliseconds once N
//                 characters of the answer are sent, and meanwhile sends NEW (optional) as the
//                 question's text: {}, or {error};
//   analyses succeed
//                 the resume analyses the local cloud runs succeed, and those asked for later
//                 succeed at once (until then one asked for here runs, as a slow one does):
//                 {count: how many ran};
//   warnings      the warnings and critical messages logged since the last time it was asked
//                 (Qt's, QML's and the application's): [{category, text}];
//   settle K S [keyboard]
//                 answered once the application is done with what it was given: the window has
//                 been given K keys in all (each key's release but a modifier's, counted as the
//                 window gets it, after the reader's bridge handed it on) and, with `keyboard`, is
//                 the window with the keyboard; no page moves, no popup opens or closes, and two
//                 frames were drawn since (what runs a frame later has run); then the probe, a
//                 node of no tree, changes its checked state, an event a screen reader takes after
//                 everything the application sent it before (and neither lets go when it falls
//                 behind nor prunes in a flood, as it does a description's change): {probe: N,
//                 keys}, the probe's name "walk probe N". After S seconds without that: {error}.
// `scene` also tells whether the pages are still moving (`busy`: a page transition runs).

// The host's headers before Qt's.
#include "mock_audio/mock_audio_channel.h"
#include "scripted_mock_audio_engine.h"

#include "demo_walk.h"

#include "fake_cloud_analysis.h"
#include "fake_cloud_interview.h"
#include "fake_cloud_interview_session.h"
#include "fake_cloud_scripted_interviewer.h"
#include "fake_cloud_user.h"
#include "painted_texts.h"
#include "qml_modules.h"

#include "qml/accessibility/modal_reach.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>
#include <utility>

using namespace vq;
using namespace vq::test;

namespace {

int s_warnings = 0;
// The warnings not yet handed to the walk, each with its category.
QJsonArray s_unreported;
QtMessageHandler s_previousHandler = nullptr;

// A warning is a defect wherever it comes from: QML's, the application's, and Qt's own (a focus
// policy dropped from the focused control, a delegate cancelled out of its model's range).
bool isWarning(QtMsgType type)
{
    return type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg;
}

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isWarning(type)) {
        ++s_warnings;
        const QString category = QString::fromLatin1(context.category ? context.category : "default");
        s_unreported.append(QJsonObject{{QStringLiteral("category"), category}, {QStringLiteral("text"), message}});
        std::fprintf(stderr, "bus-walk-host: warning: %s: %s (%s:%d)\n", qPrintable(category), qPrintable(message),
                     context.file ? context.file : "", context.line);
    }
    if (s_previousHandler) {
        s_previousHandler(type, context, message);
    }
}

// The captcha page of this build's sources with devcloud's stand-in of the captcha service in
// place of the real one, and a program that opens it in the build's captcha program: its path.
QString captchaProgramOver(const FakeCloud &cloud, const QString &folder)
{
    QFile source(QStringLiteral(VQ_CAPTCHA_PAGE_SOURCE));
    QFile page(folder + QStringLiteral("/captcha.html"));
    QFile program(folder + QStringLiteral("/captcha"));
    if (!source.open(QIODevice::ReadOnly) || !page.open(QIODevice::WriteOnly) || !program.open(QIODevice::WriteOnly)) {
        return {};
    }
    QString html = QString::fromUtf8(source.readAll());
    html.replace(QStringLiteral("@VQ_CAPTCHA_SCRIPT_URL@"), cloud.origin() + QLatin1String(FakeUserCloud::captchaClientPath));
    html.replace(QStringLiteral("@VQ_CAPTCHA_APP_ID@"), QStringLiteral("devcloud"));
    page.write(html.toUtf8());
    // Both paths are the build's and the temporary folder's, quoted for the shell.
    const auto quoted = [](QString path) { return QLatin1Char('\'') + path.replace(QLatin1Char('\''), QLatin1String("'\\''")) + QLatin1Char('\''); };
    QString options;
#ifdef VQ_CAPTCHA_PROGRAM_ASAN_OPTIONS
    // Under AddressSanitizer the captcha program runs with the web engine's options, not the
    // walk's (tst_captcha_window says why): the web engine frees some of its objects with another
    // size than it allocated them, and its allocations kept at exit have no names to tell apart.
    options = QStringLiteral("ASAN_OPTIONS=") + quoted(QStringLiteral(VQ_CAPTCHA_PROGRAM_ASAN_OPTIONS)) + QLatin1Char(' ');
#endif
    program.write(QStringLiteral("#!/bin/sh\n%1exec %2 --page %3 \"$@\"\n")
                      .arg(options, quoted(QStringLiteral(VQ_CAPTCHA_PROGRAM)), quoted(page.fileName()))
                      .toUtf8());
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return program.fileName();
}

// The place of an item on the screen, as the reader's extents give it.
void putRect(QJsonObject &into, const QRectF &rect)
{
    const QRect whole = rect.toAlignedRect();
    into.insert(QStringLiteral("x"), whole.x());
    into.insert(QStringLiteral("y"), whole.y());
    into.insert(QStringLiteral("w"), whole.width());
    into.insert(QStringLiteral("h"), whole.height());
}

QRectF globalRectOf(const QQuickItem *item)
{
    return {item->mapToGlobal(QPointF(0, 0)), QSizeF(item->width(), item->height())};
}

QJsonArray textsOf(const QQuickWindow &window)
{
    QJsonArray texts;
    const QList<PaintedText> painted = paintedTexts(window);
    for (const PaintedText &text : painted) {
        QJsonObject entry{{QStringLiteral("text"), text.text}, {QStringLiteral("at"), text.where},
                          {QStringLiteral("size"), text.size}, {QStringLiteral("weight"), text.weight}};
        putRect(entry, text.rect);
        texts.append(entry);
    }
    return texts;
}

// The `Accessible` attached object of an item, if it has one.
QObject *accessibleAttachedOf(const QQuickItem *item)
{
    const QObjectList &children = item->children();
    for (QObject *child : children) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0) {
            return child;
        }
    }
    return nullptr;
}

// Whether the keyboard reaches `item` by Tab: a control in the Tab order, or a text box.
bool isTabStop(const QQuickItem *item)
{
    const QVariant policy = item->property("focusPolicy");
    return item->activeFocusOnTab() || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")
           || (policy.isValid() && (policy.toInt() & Qt::TabFocus) == Qt::TabFocus);
}

// The item of the overlay (a popup's) that holds `item`, or null in the window's content.
QQuickItem *layerOf(QQuickItem *item, const QQuickItem *overlay)
{
    for (QQuickItem *at = item; at && overlay; at = at->parentItem()) {
        if (at->parentItem() == overlay) {
            return at;
        }
    }
    return nullptr;
}

// While a modal popup or panel shows: it, and whether the focus is on a control inside it or in a
// popup drawn over it (a combo box's list it opened); null while none shows.
QJsonValue modalFocusOf(const QQuickWindow &window)
{
    QQuickItem *top = topModalPopupItem(&window);
    if (!top) {
        top = ModalPanels::instance().topPanel(&window);
    }
    if (!top) {
        return QJsonValue::Null;
    }
    QQuickItem *focus = window.activeFocusItem();
    bool held = false;
    if (focus && isTabStop(focus) && focus->isVisible()) {
        if (top->isAncestorOf(focus)) {
            held = true;
        } else if (const QQuickItem *overlay = overlayOf(&window); overlay && top->parentItem() == overlay) {
            // A popup over the modal one, opened from it.
            QList<QQuickItem *> layers = overlay->childItems();
            std::stable_sort(layers.begin(), layers.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
            QQuickItem *layer = layerOf(focus, overlay);
            held = layer && layers.indexOf(layer) > layers.indexOf(top);
        } else if (QQuickItem *overlay = overlayOf(&window); overlay && layerOf(focus, overlay)) {
            // A popup over a modal panel of the content.
            held = true;
        }
    }
    return QJsonObject{{QStringLiteral("at"), top->parent() && top->parent()->inherits("QQuickPopup") && !top->parent()->objectName().isEmpty()
                                                  ? top->parent()->objectName()
                                                  : itemPath(top)},
                       {QStringLiteral("held"), held},
                       {QStringLiteral("focus"), focus ? itemPath(focus) + QStringLiteral(" (") + QString::fromLatin1(focus->metaObject()->className())
                                                             + QStringLiteral(")")
                                                       : QStringLiteral("nothing")}};
}

// The toasts and top cards shown, with what each card offers to act on.
void collectNotices(QQuickItem *item, QJsonArray &into)
{
    if (!item->isVisible()) {
        return;
    }
    const bool card = item->objectName() == QLatin1String("top-notification-card");
    if (card || item->objectName() == QLatin1String("toast")) {
        const QObject *model = card ? item->property("card").value<QObject *>() : nullptr;
        QJsonObject entry{{QStringLiteral("kind"), card ? QStringLiteral("card") : QStringLiteral("toast")},
                          {QStringLiteral("at"), itemPath(item)},
                          {QStringLiteral("text"), card ? (model ? model->property("title").toString() : QString()) : item->property("text").toString()},
                          {QStringLiteral("message"), model ? model->property("message").toString() : QString()},
                          {QStringLiteral("action"), model ? model->property("actionLabel").toString() : QString()}};
        putRect(entry, globalRectOf(item));
        into.append(entry);
        return;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        collectNotices(child, into);
    }
}

QJsonValue focusOf(const QQuickWindow &window)
{
    QQuickItem *focus = window.activeFocusItem();
    if (!focus || focus == window.contentItem()) {
        return QJsonValue::Null;
    }
    qreal opacity = 1;
    for (const QQuickItem *at = focus; at; at = at->parentItem()) {
        opacity *= at->opacity();
    }
    const QObject *attached = accessibleAttachedOf(focus);
    QJsonObject entry{{QStringLiteral("at"), itemPath(focus)},
                      {QStringLiteral("class"), QString::fromLatin1(focus->metaObject()->className())},
                      {QStringLiteral("drawn"), focus->isVisible() && opacity > 0.01 && focus->width() > 0 && focus->height() > 0},
                      {QStringLiteral("control"), isTabStop(focus)},
                      {QStringLiteral("node"), attached && !attached->property("ignored").toBool()}};
    putRect(entry, globalRectOf(focus));
    return entry;
}

QString popupKindOf(const QObject *popup)
{
    if (popup->inherits("QQuickToolTip")) {
        return QStringLiteral("tooltip");
    }
    if (popup->inherits("QQuickMenu")) {
        return QStringLiteral("menu");
    }
    if (popup->inherits("QQuickDrawer")) {
        return QStringLiteral("drawer");
    }
    // The layers the toasts and top cards hang in, without an area of their own.
    if (popup->objectName() == QLatin1String("toast-layer") || popup->objectName() == QLatin1String("top-notification-layer")) {
        return QStringLiteral("notices");
    }
    for (const QObject *owner : {popup->parent(), popup->property("parent").value<QObject *>()}) {
        if (owner && owner->inherits("QQuickComboBox") && owner->property("popup").value<QObject *>() == popup) {
            return QStringLiteral("list");
        }
    }
    return QStringLiteral("dialog");
}

QJsonObject sceneOf(const QQuickWindow &window)
{
    QJsonArray popups;
    if (QQuickItem *overlay = overlayOf(&window)) {
        // In the order they are drawn: by z, then in the order they opened.
        QList<QQuickItem *> items = overlay->childItems();
        std::stable_sort(items.begin(), items.end(), [](const QQuickItem *a, const QQuickItem *b) { return a->z() < b->z(); });
        for (QQuickItem *item : std::as_const(items)) {
            QObject *popup = item->parent();
            if (!popup || !popup->inherits("QQuickPopup") || !popup->property("visible").toBool() || !item->isVisible()) {
                continue;
            }
            QJsonObject entry{{QStringLiteral("at"), popup->objectName().isEmpty() ? itemPath(item) : popup->objectName()},
                              {QStringLiteral("kind"), popupKindOf(popup)},
                              {QStringLiteral("modal"), popup->property("modal").toBool()},
                              {QStringLiteral("opened"), popup->property("opened").toBool()}};
            putRect(entry, globalRectOf(item));
            popups.append(entry);
        }
    }
    QJsonValue panel = QJsonValue::Null;
    if (QQuickItem *top = ModalPanels::instance().topPanel(&window)) {
        QJsonObject entry{{QStringLiteral("at"), itemPath(top)}, {QStringLiteral("kind"), QStringLiteral("panel")}};
        putRect(entry, globalRectOf(top));
        panel = entry;
    }
    const QQuickItem *navigator = findShownItem(window.contentItem(), QStringLiteral("root-navigator"));
    QJsonArray notices;
    collectNotices(window.contentItem(), notices);
    return {{QStringLiteral("focus"), focusOf(window)},
            {QStringLiteral("popups"), popups},
            {QStringLiteral("panel"), panel},
            {QStringLiteral("modal"), modalFocusOf(window)},
            {QStringLiteral("notices"), notices},
            {QStringLiteral("busy"), !navigator || navigator->property("busy").toBool()}};
}

// Closes every open popup (each as its Escape would, without asking), for a walk that starts a
// screen afresh.
void closeEveryPopup(const QQuickWindow &window)
{
    QQuickItem *overlay = overlayOf(&window);
    const QList<QQuickItem *> items = overlay ? overlay->childItems() : QList<QQuickItem *>();
    for (QQuickItem *item : items) {
        QObject *popup = item->parent();
        if (popup && popup->inherits("QQuickPopup") && popup->property("visible").toBool()) {
            QMetaObject::invokeMethod(popup, "close");
        }
    }
}

// The keys the window was given (see `settle`).
class KeysGiven final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            static const QList<int> modifiers{Qt::Key_Shift,   Qt::Key_Control, Qt::Key_Meta,    Qt::Key_Alt,     Qt::Key_AltGr,
                                              Qt::Key_Super_L, Qt::Key_Super_R, Qt::Key_Hyper_L, Qt::Key_Hyper_R, Qt::Key_CapsLock};
            if (!key->isAutoRepeat() && !modifiers.contains(key->key())) {
                ++count;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// What keeps the application from being done: "" once it is (see `settle`).
QString unsettled(const QQuickWindow &window, const KeysGiven &keys, int wanted, bool keyboard)
{
    if (keys.count < wanted) {
        return QStringLiteral("the window was given %1 of %2 keys").arg(keys.count).arg(wanted);
    }
    if (keyboard && QGuiApplication::focusWindow() != &window) {
        return QStringLiteral("the window does not have the keyboard");
    }
    const QJsonObject scene = sceneOf(window);
    if (scene.value(QStringLiteral("busy")).toBool()) {
        return QStringLiteral("the pages still move");
    }
    const QJsonArray popups = scene.value(QStringLiteral("popups")).toArray();
    for (const QJsonValue &popup : popups) {
        if (!popup.toObject().value(QStringLiteral("opened")).toBool()) {
            return QStringLiteral("the popup %1 still opens or closes").arg(popup.toObject().value(QStringLiteral("at")).toString());
        }
    }
    return {};
}

void answer(const QJsonValue &value)
{
    const QByteArray json = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    std::printf("bus-walk-host: reply %s\n", json.constData());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmotin"));
    QCommandLineParser parser;
    const QCommandLineOption signedIn(QStringLiteral("signed-in"), QStringLiteral("Start at Home, signed in with the demo account."));
    parser.addOption(signedIn);
    parser.process(application);

    s_previousHandler = qInstallMessageHandler(countingHandler);
    registerQmlModules();

    auto walk = std::make_unique<DemoWalk>();
    ScriptedMockAudioEngine engine;
    auto audioHost = std::make_unique<host::MockInterviewAudioChannelHandler>(walk->channels.host(), engine);
    FakeUserCloud::serveCaptchaClient(walk->cloud);
    // A walk over the bus runs for minutes when the machine is busy; the in-process walks' rate
    // (a point every 100 ms) would empty the demo balance in the middle of the live session and
    // stop it there. A point every ten seconds keeps the balance's course without running out.
    playInterviewsScripted(walk->cloud, 6, 0.0);
    // A resume analysis asked for here runs until the walk has it succeed (`analyses succeed`).
    walk->cloud.area<FakeAnalysisCloud>().setCreatedCourse({{0, QStringLiteral("running")}});
    if (parser.isSet(signedIn)) {
        walk->signInBeforeStart();
    }

    // While the live screen's capture listens, a frame of the system's sound every 100 ms, as the
    // host sends them (the first may come before the session's socket is open).
    QTimer audio;
    std::int64_t sequence = 0;
    QObject::connect(&audio, &QTimer::timeout, [&] {
        if (walk->capture.listening()) {
            walk->capture.send(ScriptedCaptureHost::frame("system", sequence++, std::vector<std::uint8_t>(640, 0)));
        }
    });
    audio.start(100);

    AppEnvironment environment = environmentOver(walk->cloud, walk->folder.path(), walk->tokens);
    environment.hostMessenger = &walk->channels.app();
    environment.captchaProgram = captchaProgramOver(walk->cloud, walk->folder.path());
    // The local cloud's version document too, as devcloud serves it: Home shows its announcement.
    environment.versionHost = QUrl(walk->cloud.origin() + QStringLiteral("/"));
    walk->view.setTitle(QStringLiteral("砺言"));
    if (environment.captchaProgram.isEmpty() || !startApplication(walk->view, environment, walk->root)) {
        std::fputs("bus-walk-host: the application did not start\n", stderr);
        return 1;
    }
    // What `settle` waits for: the keys the window gets, the frames it draws; and its probe, owned
    // here, in no window's tree.
    KeysGiven keys;
    walk->view.installEventFilter(&keys);
    int frames = 0;
    QObject::connect(&walk->view, &QQuickWindow::afterAnimating, [&frames] { ++frames; });
    QQmlComponent probeComponent(walk->view.engine());
    probeComponent.setData("import QtQuick\nItem { visible: false; Accessible.role: Accessible.StaticText; Accessible.name: \"walk probe 0\";"
                           " Accessible.checkable: true }",
                           QUrl(QStringLiteral("walk-probe.qml")));
    std::unique_ptr<QObject> probe(probeComponent.create());
    QObject *probeAccessible = qobject_cast<QQuickItem *>(probe.get()) ? accessibleAttachedOf(qobject_cast<QQuickItem *>(probe.get())) : nullptr;
    if (!probeAccessible) {
        std::fprintf(stderr, "bus-walk-host: the probe was not made: %s\n", qPrintable(probeComponent.errorString()));
        return 1;
    }
    int probes = 0;
    struct Settling {
        int keys = 0;
        bool keyboard = false;
        QDeadlineTimer bound;
        // The frames drawn when it first held (-1: it does not hold).
        int heldAt = -1;
    };
    std::optional<Settling> settling;
    QTimer settler;
    settler.setInterval(10);
    std::function<void()> takeCommands;

    std::puts("bus-walk-host: ready");
    std::fflush(stdout);

    QObject::connect(&settler, &QTimer::timeout, [&] {
        const QString why = unsettled(walk->view, keys, settling->keys, settling->keyboard);
        if (why.isEmpty() && settling->heldAt < 0) {
            settling->heldAt = frames;
        } else if (!why.isEmpty()) {
            settling->heldAt = -1;
        }
        const bool drawn = settling->heldAt >= 0 && (frames >= settling->heldAt + 2 || !walk->view.isExposed());
        if (!drawn && !settling->bound.hasExpired()) {
            if (settling->heldAt >= 0) {
                walk->view.update();
            }
            return;
        }
        if (drawn) {
            const QString name = QStringLiteral("walk probe %1").arg(++probes);
            probeAccessible->setProperty("name", name);
            probeAccessible->setProperty("checked", probes % 2 == 1);
            answer(QJsonObject{{QStringLiteral("probe"), probes}, {QStringLiteral("keys"), keys.count}});
        } else {
            answer(QJsonObject{{QStringLiteral("error"), why.isEmpty() ? QStringLiteral("no frame was drawn") : why}});
        }
        settler.stop();
        settling.reset();
        takeCommands();
    });

    // The walk asks through the standard input, and ends the application there.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t read = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (read <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending += QByteArray(buffer, int(read));
        takeCommands();
    });
    // One command after the other; a `settle` holds those after it until it is answered.
    takeCommands = [&] {
        for (qsizetype end = pending.indexOf('\n'); end >= 0 && !settling; end = pending.indexOf('\n')) {
            const QString command = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (command == QLatin1String("quit")) {
                input.setEnabled(false);
                QCoreApplication::quit();
                return;
            }
            if (command.startsWith(QLatin1String("settle "))) {
                const QStringList words = command.mid(7).split(u' ', Qt::SkipEmptyParts);
                bool counted = false;
                bool bounded = false;
                const int wanted = words.value(0).toInt(&counted);
                const double seconds = words.value(1).toDouble(&bounded);
                if (!counted || !bounded || words.size() > 3 || (words.size() == 3 && words.at(2) != QLatin1String("keyboard"))) {
                    answer(QJsonObject{{QStringLiteral("error"), QStringLiteral("settle K S [keyboard]: ") + command}});
                    continue;
                }
                settling = Settling{wanted, words.size() == 3, QDeadlineTimer(qint64(seconds * 1000))};
                settler.start();
                continue;
            }
            if (command == QLatin1String("texts")) {
                answer(textsOf(walk->view));
            } else if (command == QLatin1String("warnings")) {
                answer(std::exchange(s_unreported, QJsonArray()));
            } else if (command == QLatin1String("scene")) {
                answer(sceneOf(walk->view));
            } else if (command.startsWith(QLatin1String("reset "))) {
                closeEveryPopup(walk->view);
                walk->root->router()->go(command.mid(6));
                answer(QJsonObject());
            } else if (command.startsWith(QLatin1String("points "))) {
                // The cloud's balance of the demo account, as a purchase or a charge elsewhere
                // would leave it.
                auto &users = walk->cloud.area<FakeUserCloud>();
                if (const auto account = users.accountOfPhone(kDemoPhone)) {
                    users.addPoints(account->userId, command.mid(7).toLongLong() - account->point);
                }
                answer(QJsonObject());
            } else if (command.startsWith(QLatin1String("asks ")) || command.startsWith(QLatin1String("stalls "))) {
                ScriptedInterviewer *interviewer = nullptr;
                for (FakeInterviewSessionPeer *peer : walk->cloud.area<FakeInterviewCloud>().sessionPeers()) {
                    if (peer->isConnected() && peer->findChild<ScriptedInterviewer *>()) {
                        interviewer = peer->findChild<ScriptedInterviewer *>();
                    }
                }
                if (interviewer && command.startsWith(QLatin1String("stalls "))) {
                    const QStringList words = command.mid(7).split(u' ');
                    const QStringList texts = words.mid(2).join(u' ').split(u'|');
                    interviewer->ask(texts.value(0), {.stallAfter = words.value(0).toInt(),
                                                      .stall = std::chrono::milliseconds(words.value(1).toInt()),
                                                      .replacedQuestion = texts.value(1)});
                    answer(QJsonObject());
                } else if (interviewer) {
                    interviewer->ask(command.mid(5));
                    answer(QJsonObject());
                } else {
                    answer(QJsonObject{{QStringLiteral("error"), QStringLiteral("no live session to ask in")}});
                }
            } else if (command == QLatin1String("analyses succeed")) {
                auto &analyses = walk->cloud.area<FakeAnalysisCloud>();
                QList<qint64> running;
                for (const FakeAnalysisCloud::Attempt &attempt : analyses.attempts()) {
                    if (attempt.status == QLatin1String("queued") || attempt.status == QLatin1String("running")) {
                        running.append(attempt.id);
                    }
                }
                for (const qint64 id : std::as_const(running)) {
                    analyses.setStatus(id, QStringLiteral("succeeded"));
                }
                // One asked for later (a resume whose import still runs) succeeds as it is asked for.
                analyses.setCreatedCourse({{0, QStringLiteral("succeeded")}});
                answer(QJsonObject{{QStringLiteral("count"), int(running.size())}});
            } else if (command.startsWith(QLatin1String("resize "))) {
                const QStringList size = command.mid(7).split(u' ');
                walk->view.resize(size.value(0).toInt(), size.value(1).toInt());
                answer(QJsonObject());
            } else {
                answer(QJsonObject{{QStringLiteral("error"), QStringLiteral("unknown command: ") + command}});
            }
        }
    };
    const int status = QGuiApplication::exec();
    // The application goes first, then the host's services, then the cloud.
    audio.stop();
    settler.stop();
    probe.reset();
    delete walk->root;
    walk->root = nullptr;
    // What the application's end sent the host (a live session's capture stops) is delivered and
    // answered while both sides still exist.
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    audioHost.reset();
    walk.reset();
    QCoreApplication::processEvents();
    if (status != 0) {
        return status;
    }
    return s_warnings > 0 ? 3 : 0;
}
