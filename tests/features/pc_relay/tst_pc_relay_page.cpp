// The written-test relay page as the sidebar opens it: pushed over Home through the application's
// route table, in the root view, on three scripted networks and the real relay server on loopback.
// At each window width the page is drawn whole, idle and running: no text drawn over another, none
// cut short, every text and control inside the window (or in the page's scroll range), every
// control a keyboard stop that shows inside the window, and the columns and the pairing's QR code
// where the layout puts them. Any warning fails the test.
#include "app_router.h"
#include "fake_auth_repository.h"
#include "qml/display_settings.h"
#include "qml_modules.h"
#include "relay_rig.h"
#include "route_screens.h"
#include "route_test_services.h"
#include "shell_qml.h"
#include "suite_main.h"

#include "pc_relay/screens/pc_relay_screen_state.h"

#include "quick_items.h"

#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtQuickTest/quicktest.h>

using namespace vq;
using namespace vq::test;

namespace {

// The bound on a wait for what is bound to come: reached only when it never does.
constexpr int kRelayPagePatience = 20000;

// The window with the application's root view over its route table, signed in at Home.
struct RelayPageWindow {
    FakeAuthRepository auth{true};
    RecordingUrlLauncher launcher;
    WebPageOpener webPages{launcher, AppPlatform::windows};
    LocalRouteScreenTracker screens;
    SystemClock clock;
    FlashNotificationManager notifications{clock};
    // The view models' rigs outlive the pages (the view, then the router) that own the view models.
    std::vector<std::unique_ptr<RelayViewModelRig>> rigs;
    ServiceRegistry registry;
    std::unique_ptr<AppRouter> router;
    QQuickView view;

    explicit RelayPageWindow(QSize size)
    {
        registry.add<PcRelayViewModelFactory>([this](ServiceRegistry &) {
            return std::make_unique<RigPcRelayViewModelFactory>(
                rigs, QList<PcRelayBindCandidate>{relayCandidate(QStringLiteral("Wi-Fi"), QStringLiteral("127.0.0.71")),
                                                  relayCandidate(QStringLiteral("以太网"), QStringLiteral("127.0.0.72")),
                                                  relayCandidate(QStringLiteral("vEthernet (WSL)"), QStringLiteral("127.0.0.73"))});
        });
        addRouteServices(registry, auth, webPages);
        registry.addBorrowed<NotificationManager>(notifications);
        router = std::make_unique<AppRouter>(auth, screens, testRouteTable(registry));
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(router.get())},
                                   {QStringLiteral("notifications"), QVariant::fromValue(&notifications)}});
        view.setSource(QUrl(QLatin1String(shell_qml::Main)));
        view.show();
        view.requestActivate();
        router->start();
        router->go(QStringLiteral("/"));
    }

    [[nodiscard]] QQuickItem *page() const { return findShownItem(view.contentItem(), QStringLiteral("pc-relay-screen")); }
    [[nodiscard]] PcRelayViewModel *viewModel() const
    {
        QQuickItem *screen = page();
        auto *state = screen ? screen->property("screenState").value<PcRelayScreenState *>() : nullptr;
        return state ? state->viewModel() : nullptr;
    }
    [[nodiscard]] bool settled() const
    {
        QQuickItem *navigator = findShownItem(view.contentItem(), QStringLiteral("root-navigator"));
        return navigator && !navigator->property("busy").toBool();
    }
    [[nodiscard]] QQuickItem *shown(const char *name) const { return findShownItem(page(), QLatin1String(name)); }
    [[nodiscard]] QRectF sceneRect(const QQuickItem *item) const { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }
};

// Every shown item under `from` (a hidden or transparent item hides its children).
void relayPageShownItems(QQuickItem *from, QList<QQuickItem *> &into)
{
    if (!from->isVisible() || from->opacity() <= 0) {
        return;
    }
    into.append(from);
    const QList<QQuickItem *> children = from->childItems();
    for (QQuickItem *child : children) {
        relayPageShownItems(child, into);
    }
}

bool relayPageIsText(const QQuickItem *item)
{
    return (item->inherits("QQuickText") || item->inherits("QQuickTextEdit")) && !item->property("text").toString().isEmpty();
}

// The box a text paints its glyphs in, in the item's own coordinates: its content size, placed by
// its padding and alignment (a text wider than its item paints past it).
QRectF relayPagePaintedBox(const QQuickItem *text)
{
    const qreal contentWidth = text->property("contentWidth").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal bottom = text->property("bottomPadding").toReal();
    const int horizontal = text->property("effectiveHorizontalAlignment").toInt();
    const int vertical = text->property("verticalAlignment").toInt();
    qreal x = left;
    if (horizontal & Qt::AlignRight) {
        x = text->width() - right - contentWidth;
    } else if (horizontal & Qt::AlignHCenter) {
        x = left + (text->width() - left - right - contentWidth) / 2;
    }
    qreal y = top;
    if (vertical & Qt::AlignBottom) {
        y = text->height() - bottom - contentHeight;
    } else if (vertical & Qt::AlignVCenter) {
        y = top + (text->height() - top - bottom - contentHeight) / 2;
    }
    return {x, y, contentWidth, contentHeight};
}

QString relayPageName(const QQuickItem *item)
{
    const QString text = item->property("text").toString();
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(item->metaObject()->className()), item->objectName(), text.left(24));
}

// Where a box overlaps another by more than a rounding's worth on both axes.
bool relayPageOverlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > 1 && common.height() > 1;
}

// Checks the page as drawn now: texts apart and whole, everything inside the window across and
// inside the scroll range down, every control a keyboard stop that shows inside the window.
void verifyRelayPageDrawnWhole(RelayPageWindow &w)
{
    QVERIFY(QQuickTest::qWaitForPolish(&w.view));
    QQuickItem *page = w.page();
    QVERIFY(page);
    const QSizeF window = w.view.size();
    QCOMPARE(w.sceneRect(page), QRectF(QPointF(0, 0), window));
    QQuickItem *scroller = w.shown("pc-relay-scroller");
    QVERIFY(scroller && scroller->inherits("QQuickFlickable"));
    auto *content = scroller->property("contentItem").value<QQuickItem *>();
    const qreal contentHeight = scroller->property("contentHeight").toReal();
    QVERIFY2(contentHeight <= scroller->height() || scroller->property("interactive").toBool(), "a page taller than the window scrolls");

    QList<QQuickItem *> items;
    relayPageShownItems(page, items);
    QList<QPair<QQuickItem *, QRectF>> texts;
    for (QQuickItem *item : items) {
        const bool text = relayPageIsText(item);
        const bool control = item->inherits("QQuickControl") && !item->inherits("QQuickScrollBar");
        if (!text && !control) {
            continue;
        }
        const QRectF box = text ? relayPagePaintedBox(item) : QRectF(0, 0, item->width(), item->height());
        const QRectF inScene = item->mapRectToScene(box);
        QVERIFY2(inScene.left() >= -0.5 && inScene.right() <= window.width() + 0.5,
                 qPrintable(QStringLiteral("%1 spans %2 to %3 of a window %4 wide")
                                .arg(relayPageName(item)).arg(inScene.left()).arg(inScene.right()).arg(window.width())));
        if (content && content->isAncestorOf(item)) {
            const QRectF inContent = item->mapRectToItem(content, box);
            QVERIFY2(inContent.top() >= -0.5 && inContent.bottom() <= contentHeight + 0.5,
                     qPrintable(QStringLiteral("%1 spans %2 to %3 of a scroll range %4 high")
                                    .arg(relayPageName(item)).arg(inContent.top()).arg(inContent.bottom()).arg(contentHeight)));
        } else {
            QVERIFY2(inScene.top() >= -0.5 && inScene.bottom() <= window.height() + 0.5, qPrintable(relayPageName(item)));
        }
        if (text) {
            QVERIFY2(!item->property("truncated").toBool(), qPrintable(relayPageName(item) + QStringLiteral(" is cut short")));
            for (const auto &[other, otherBox] : std::as_const(texts)) {
                QVERIFY2(!relayPageOverlap(inScene, otherBox),
                         qPrintable(QStringLiteral("%1 is drawn over %2").arg(relayPageName(item), relayPageName(other))));
            }
            texts.append({item, inScene});
        }
    }
    QVERIFY(texts.size() > 10);

    // Tab from the top: every enabled control of the page is a stop, and each shows inside the
    // window once it has the focus.
    QSet<QQuickItem *> controls;
    for (QQuickItem *item : std::as_const(items)) {
        if (item->inherits("QQuickControl") && !item->inherits("QQuickScrollBar") && item->isEnabled()
            && item->property("focusPolicy").toInt() & Qt::TabFocus) {
            controls.insert(item);
        }
    }
    QVERIFY(!controls.isEmpty());
    QVERIFY(QTest::qWaitForWindowActive(&w.view));
    QSet<QQuickItem *> stops;
    for (int i = 0; i < 60 && !stops.contains(w.view.activeFocusItem()); ++i) {
        if (QQuickItem *focused = w.view.activeFocusItem(); focused && controls.contains(focused)) {
            stops.insert(focused);
        }
        QTest::keyClick(&w.view, Qt::Key_Tab);
        QVERIFY(QQuickTest::qWaitForPolish(&w.view));
        QQuickItem *focused = w.view.activeFocusItem();
        QVERIFY(focused);
        if (!page->isAncestorOf(focused)) {
            continue;
        }
        const QRectF inScene = w.sceneRect(focused);
        QVERIFY2(inScene.left() >= -0.5 && inScene.right() <= window.width() + 0.5 && inScene.top() >= -0.5
                     && inScene.bottom() <= window.height() + 0.5,
                 qPrintable(QStringLiteral("%1 takes the focus at %2,%3 %4x%5 in a window %6x%7")
                                .arg(relayPageName(focused)).arg(inScene.x()).arg(inScene.y()).arg(inScene.width())
                                .arg(inScene.height()).arg(window.width()).arg(window.height())));
    }
    for (QQuickItem *control : std::as_const(controls)) {
        QVERIFY2(stops.contains(control), qPrintable(relayPageName(control) + QStringLiteral(" is no keyboard stop")));
    }
}

} // namespace

class TestPcRelayPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void drawnWholeAtEveryWidth_data()
    {
        QTest::addColumn<PcRelayPurpose>("purpose");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("qrBeside");
        const PcRelayPurpose written = PcRelayPurpose::writtenTest;
        QTest::newRow("phone 390x844") << written << QSize(390, 844) << false << false;
        QTest::newRow("699 wide") << written << QSize(699, 720) << false << false;
        QTest::newRow("979 wide") << written << QSize(979, 720) << false << false;
        QTest::newRow("980 wide") << written << QSize(980, 720) << true << false;
        QTest::newRow("1199 wide") << written << QSize(1199, 720) << true << false;
        QTest::newRow("1200 wide") << written << QSize(1200, 720) << true << true;
        QTest::newRow("1280x720") << written << QSize(1280, 720) << true << true;
        QTest::newRow("1920x1080") << written << QSize(1920, 1080) << true << true;
        // The same page for an interview relay: the address and its code instead of the pairing.
        const PcRelayPurpose interview = PcRelayPurpose::interview;
        QTest::newRow("interview 390x844") << interview << QSize(390, 844) << false << false;
        QTest::newRow("interview 980 wide") << interview << QSize(980, 720) << true << false;
        QTest::newRow("interview 1280x720") << interview << QSize(1280, 720) << true << false;
    }
    // Idle on three networks (the drop-down, the refresh, the permission check), then with Wi-Fi
    // chosen and started (the written test's QR code and its countdown, or the interview's address).
    void drawnWholeAtEveryWidth()
    {
        QFETCH(PcRelayPurpose, purpose);
        QFETCH(QSize, size);
        QFETCH(bool, wide);
        QFETCH(bool, qrBeside);
        RelayPageWindow w(size);
        QTRY_VERIFY_WITH_TIMEOUT(w.settled() && findShownItem(w.view.contentItem(), QStringLiteral("home-screen")), kRelayPagePatience);
        // As the sidebar's "笔试辅助" opens it (an interview relay's page is opened the same way).
        w.router->push(QStringLiteral("/copilot/pc-relay"), QVariant::fromValue(purpose));
        QTRY_VERIFY_WITH_TIMEOUT(w.page() && w.settled(), kRelayPagePatience);
        PcRelayViewModel *vm = w.viewModel();
        QVERIFY(vm);
        const bool writtenTest = purpose == PcRelayPurpose::writtenTest;
        QTRY_VERIFY_WITH_TIMEOUT(vm->property("candidatesLoaded").toBool()
                                     && vm->property(writtenTest ? "screenshotPermissionChecked" : "audioPermissionChecked").toBool(),
                                 kRelayPagePatience);
        QVERIFY(w.shown(wide ? "pc-relay-expanded" : "pc-relay-compact"));
        QVERIFY(w.shown("pc-relay-network-chooser"));
        // The purpose's permission check before a start: inside the status column when wide (with
        // the column's head and what the relay carries), under it when narrow.
        QQuickItem *preflight = w.shown(writtenTest ? "pc-relay-screenshot-preflight" : "pc-relay-audio-preflight");
        QVERIFY(preflight);
        QCOMPARE(w.shown("pc-relay-status-column")->isAncestorOf(preflight), wide);
        QCOMPARE(w.shown("pc-relay-status-head") != nullptr, wide);
        QCOMPARE(w.shown("pc-relay-capabilities") != nullptr, wide);

        verifyRelayPageDrawnWhole(w);
        if (QTest::currentTestFailed()) {
            return;
        }
        if (wide) {
            // Status and guide side by side in 7 : 4 of the card, the line between them as tall as
            // the taller, the refresh at the status column's end.
            QQuickItem *card = w.shown("pc-relay-columns");
            QQuickItem *status = w.shown("pc-relay-status-column");
            QQuickItem *line = w.shown("pc-relay-column-line");
            QQuickItem *guide = w.shown("pc-relay-guide");
            QQuickItem *refresh = w.shown("pc-relay-refresh-interfaces");
            QVERIFY(card && status && line && guide && refresh);
            const QRectF cardBox = w.sceneRect(card);
            const QRectF statusBox = w.sceneRect(status);
            const QRectF guideBox = w.sceneRect(guide);
            const QRectF lineBox = w.sceneRect(line);
            const QRectF refreshBox = w.sceneRect(refresh);
            const QString geometry = QStringLiteral("card %10 wide, %1 high; status x %2 w %3 h %4; guide x %5 w %6 h %7; line h %8; refresh x %9")
                                         .arg(cardBox.height()).arg(statusBox.x()).arg(statusBox.width()).arg(statusBox.height())
                                         .arg(guideBox.x()).arg(guideBox.width()).arg(guideBox.height()).arg(lineBox.height())
                                         .arg(refreshBox.x()).arg(cardBox.width());
            // At most 1280 wide, in the middle of the window.
            QVERIFY2(cardBox.width() <= 1280 && qAbs(cardBox.center().x() - size.width() / 2.0) < 1, qPrintable(geometry));
            QVERIFY2(statusBox.right() < lineBox.left() && lineBox.right() < guideBox.left(), qPrintable(geometry));
            QVERIFY2(qAbs(statusBox.width() / guideBox.width() - 7.0 / 4.0) < 0.02, qPrintable(geometry));
            QVERIFY2(qAbs(lineBox.height() - qMax(statusBox.height(), guideBox.height())) < 0.5, qPrintable(geometry));
            QVERIFY2(cardBox.bottom() >= qMax(statusBox.bottom(), guideBox.bottom()), qPrintable(geometry));
            QVERIFY2(qAbs(refreshBox.right() - statusBox.right()) < 1 && refreshBox.left() > statusBox.left(), qPrintable(geometry));
        }

        vm->selectNetworkAt(0);
        QQuickItem *start = w.shown("pc-relay-start");
        QVERIFY(start);
        QTRY_VERIFY_WITH_TIMEOUT(start->isEnabled(), kRelayPagePatience);
        QMetaObject::invokeMethod(start, "clicked");
        QTRY_COMPARE_WITH_TIMEOUT(vm->state(), PcRelayViewModel::ViewState::Running, kRelayPagePatience);
        if (!writtenTest) {
            QTRY_VERIFY_WITH_TIMEOUT(w.shown("pc-relay-qr"), kRelayPagePatience);
            QCOMPARE(w.shown("pc-relay-address")->property("text").toString(), vm->address());
            verifyRelayPageDrawnWhole(w);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pc-relay-secure-pairing-qr"), kRelayPagePatience);
        QVERIFY(QQuickTest::qWaitForPolish(&w.view));
        QCOMPARE(w.shown("pc-relay-pairing-countdown")->property("label").toString(), QStringLiteral("二维码有效时间 05:00"));

        // The QR code (240 in its white frame) with its countdown beside it from 1200 wide on,
        // below it and aligned left under that.
        const QRectF qr = w.sceneRect(w.shown("pc-relay-secure-pairing-qr"));
        const QRectF countdown = w.sceneRect(w.shown("pc-relay-pairing-countdown"));
        QCOMPARE(qr.size(), QSizeF(260, 260));
        if (qrBeside) {
            QVERIFY(countdown.left() >= qr.right() + 20 - 0.5);
            QCOMPARE(countdown.top(), qr.top());
        } else {
            QVERIFY(countdown.top() >= qr.bottom() + 12 - 0.5);
            QCOMPARE(countdown.left(), qr.left());
        }
        verifyRelayPageDrawnWhole(w);
    }
};

VQ_TEST_MAIN(TestPcRelayPage)
#include "tst_pc_relay_page.moc"
