// The onboarding pages' visual kit: marked parts that wrap only where their text had a "|", one
// highlighter band per line on that line's baseline, the two-column rule, the primary button's
// disabled and busy forms (by click, keyboard and screen reader), the free line's one or two
// lines and the title read as one header.

#include "accessibility.h"
#include "quick_items.h"
#include "suite_main.h"

#include "onboarding/view/onboarding_kit.h"
#include "qml/display_settings.h"
#include "qml_modules.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

const QString kWordJoiner(QChar(0x2060));
const QString kNoBreakSpace(QChar(0x00A0));
const QString kZeroWidthSpace(QChar(0x200B));

OnboardingMarkedLayout::Style styleOf(int pixelSize)
{
    OnboardingMarkedLayout::Style style;
    style.font.setPixelSize(pixelSize);
    style.markedWeight = QFont::Bold;
    return style;
}

// The kit's views in a window: `body` inside an Item of the given size.
struct KitWindow {
    explicit KitWindow(const QByteArray &body, QSize size = QSize(390, 844))
    {
        addAppQmlImportPath(*view.engine());
        applyDisplaySettings(*view.engine(), QStringLiteral("zh"), 1.0);
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        auto *component = new QQmlComponent(view.engine(), &view);
        component->setData("import QtQuick\nimport Velmotin.Core\nimport Velmotin.Onboarding\nItem {\n" + body + "\n}\n",
                           QUrl(QStringLiteral("qrc:/tests/OnboardingKitHost.qml")));
        QObject *root = component->create();
        if (!root) {
            qWarning("%s", qPrintable(component->errorString()));
            return;
        }
        view.setContent(component->url(), component, root);
        view.show();
    }

    [[nodiscard]] QQuickItem *item(const char *name) const { return findShownItem(view.contentItem(), QLatin1String(name)); }

    QQuickView view;
};

} // namespace

class TestOnboardingKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { registerQmlModules(); }

    void unbreakable_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one word") << QStringLiteral("产品") << (QStringLiteral("产") + kWordJoiner + QStringLiteral("品"));
        QTest::newRow("space") << QStringLiteral("a b")
                               << (QStringLiteral("a") + kWordJoiner + kNoBreakSpace + kWordJoiner + QStringLiteral("b"));
        QTest::newRow("two pieces") << QStringLiteral("高级|经理")
                                    << (QStringLiteral("高") + kWordJoiner + QStringLiteral("级") + kZeroWidthSpace + QStringLiteral("经")
                                        + kWordJoiner + QStringLiteral("理"));
        QTest::newRow("single letter") << QStringLiteral("x") << QStringLiteral("x");
        // A character outside the basic plane keeps its two halves together.
        QTest::newRow("surrogate pair") << QStringLiteral("A\U0001F600")
                                        << (QStringLiteral("A") + kWordJoiner + QStringLiteral("\U0001F600"));
    }
    void unbreakable()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(onboardingUnbreakable(text), expected);
    }

    void twoColumns_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<bool>("two");
        QTest::newRow("980 x 560") << QSizeF(980, 560) << true;
        QTest::newRow("980 x 559") << QSizeF(980, 559) << false;
        QTest::newRow("979 x 560") << QSizeF(979, 560) << false;
        QTest::newRow("1280 x 720") << QSizeF(1280, 720) << true;
        QTest::newRow("390 x 844") << QSizeF(390, 844) << false;
    }
    void twoColumns()
    {
        QFETCH(QSizeF, window);
        QFETCH(bool, two);
        QCOMPARE(onboardingTwoColumns(window), two);
        QCOMPARE(OnboardingKit::twoColumns(window.width(), window.height()), two);
    }

    void paletteMarkersAndDialogWidth()
    {
        QCOMPARE(OnboardingKit::ink(), QColor(QStringLiteral("#17120E")));
        QCOMPARE(OnboardingKit::paper(), QColor(QStringLiteral("#FAF8F5")));
        QCOMPARE(OnboardingKit::markerAccent(), QColor(QStringLiteral("#D97757")));
        QCOMPARE(OnboardingKit::action(), QColor(QStringLiteral("#B0512E")));
        QCOMPARE(OnboardingKit::muted(), QColor(QStringLiteral("#736C64")));
        QCOMPARE(OnboardingKit::body(), QColor(QStringLiteral("#46403A")));
        QCOMPARE(OnboardingKit::border(), QColor(QStringLiteral("#E0D9D1")));
        QCOMPARE(OnboardingKit::hairline(), QColor(QStringLiteral("#ECE7E1")));
        QCOMPARE(OnboardingKit::error(), QColor(QStringLiteral("#B91C1C")));
        // Each marker is made once.
        QCOMPARE(OnboardingMarker::onPaper(), OnboardingMarker::onPaper());
        QCOMPARE(qRound(OnboardingMarker::onPaper()->color().alphaF() * 100), 42);
        QCOMPARE(OnboardingMarker::onPaper()->textColor(), QColor(QStringLiteral("#17120E")));
        QCOMPARE(qRound(OnboardingMarker::onCard()->color().alphaF() * 100), 62);
        QCOMPARE(OnboardingMarker::onCard()->textColor(), QColor(Qt::white));
        QCOMPARE(OnboardingMarker::onCard()->textWeight(), 700);
        QCOMPARE(OnboardingKit::dialogWidth(200), 280.0);
        QCOMPARE(OnboardingKit::dialogWidth(320), 320.0);
        QCOMPARE(OnboardingKit::dialogWidth(900), 384.0);
    }

    // A marked part without "|" offers no break inside; with one "|", exactly one, between its
    // two pieces. "|" in an unmarked part is ordinary text.
    void markedPartsBreakOnlyAtTheirBar()
    {
        const OnboardingMarkedLayout whole({{QStringLiteral("准备 "), false}, {QStringLiteral("高级产品经理"), true}}, styleOf(20), 0);
        const auto [start, length] = whole.markedRanges().first();
        QCOMPARE(whole.breakOpportunities(start, start + length), QList<int>());
        QCOMPARE(whole.plainText(), QStringLiteral("准备 高级产品经理"));

        const OnboardingMarkedLayout split({{QStringLiteral("准备 "), false}, {QStringLiteral("高级|产品经理"), true}}, styleOf(20), 0);
        const auto [from, size] = split.markedRanges().first();
        const QList<int> breaks = split.breakOpportunities(from, from + size);
        QCOMPARE(breaks.size(), 1);
        QCOMPARE(split.text().mid(from, breaks.first() - from).remove(kWordJoiner).remove(kZeroWidthSpace), QStringLiteral("高级"));
        QCOMPARE(split.plainText(), QStringLiteral("准备 高级产品经理"));

        const OnboardingMarkedLayout plain({{QStringLiteral("a|b"), false}}, styleOf(20), 0);
        QCOMPARE(plain.text(), QStringLiteral("a|b"));
        QCOMPARE(plain.plainText(), QStringLiteral("a|b"));
        QVERIFY(plain.bands().isEmpty());
    }

    // A line break in an unmarked part ends the line there, whatever the width; it reads as written.
    void lineBreakInPlainText()
    {
        const OnboardingMarkedLayout layout({{QStringLiteral("我负责"), false}, {QStringLiteral("重构"), true},
                                             {QStringLiteral("，\n大促"), false}},
                                            styleOf(20), 0);
        QCOMPARE(layout.lineCount(), 2);
        QCOMPARE(layout.bands().size(), 1);
        QCOMPARE(layout.plainText(), QStringLiteral("我负责重构，\n大促"));
    }

    // A marked part whose words fall on two lines: two bands, each on its own line's baseline,
    // 3 px beyond the words, leaning 0.12 F right at the top, 0.4 F high, falling 1 px.
    void bandsFollowTheirLines()
    {
        const int size = 20;
        const QList<OnboardingMarkedPart> parts{{QStringLiteral("Prepare "), false}, {QStringLiteral("senior|product|manager"), true}};
        const OnboardingMarkedLayout wide(parts, styleOf(size), 0);
        QCOMPARE(wide.lineCount(), 1);
        QCOMPARE(wide.bands().size(), 1);

        // Narrow enough that "manager" goes to a second line.
        const qreal width = wide.naturalWidth() - 10;
        const OnboardingMarkedLayout narrow(parts, styleOf(size), width);
        QCOMPARE(narrow.lineCount(), 2);
        QCOMPARE(narrow.bands().size(), 2);
        const QList<qreal> baselines = narrow.baselines();
        QVERIFY(baselines.at(1) > baselines.at(0));
        for (int i = 0; i < 2; ++i) {
            const QPolygonF band = narrow.bands().at(i);
            const qreal b = baselines.at(i);
            QCOMPARE(band.size(), 4);
            QCOMPARE(band.at(0).y(), b - 8.0);     // 0.4 F above the baseline
            QCOMPARE(band.at(1).y(), b - 7.0);     // 1 px lower at the right
            QCOMPARE(band.at(2).y(), b + 2.4);     // 0.12 F below the baseline
            QCOMPARE(band.at(3).y(), b + 1.4);
            QCOMPARE(band.at(0).x() - band.at(3).x(), 2.4); // leans right by 0.12 F
            QCOMPARE(band.at(1).x() - band.at(2).x(), 2.4);
        }
        // The second band starts at the line's start, 3 px before "manager".
        QCOMPARE(narrow.bands().at(1).at(3).x(), -3.0);

        // A larger font: the band grows with it.
        const OnboardingMarkedLayout large(parts, styleOf(2 * size), 0);
        const QPolygonF band = large.bands().first();
        QCOMPARE(band.at(2).y() - band.at(0).y(), 2 * (2.4 + 8.0));

        // No marked part: no band.
        QVERIFY(OnboardingMarkedLayout({{QStringLiteral("Prepare"), false}}, styleOf(size), 0).bands().isEmpty());
    }

    // The item lays out against its width and reports what it reads.
    void markedTextItem()
    {
        KitWindow window("OnboardingMarkedText { objectName: \"marked\"; width: 1000; font.pixelSize: 20\n"
                         "  parts: [{text: \"Prepare \", marked: false}, {text: \"senior|product|manager\", marked: true}] }");
        auto *marked = qobject_cast<OnboardingMarkedText *>(window.item("marked"));
        QVERIFY(marked);
        QCOMPARE(marked->plainText(), QStringLiteral("Prepare seniorproductmanager"));
        QCOMPARE(marked->lineCount(), 1);
        QCOMPARE(marked->bandCount(), 1);
        marked->setWidth(marked->implicitWidth() - 10);
        QCOMPARE(marked->lineCount(), 2);
        QCOMPARE(marked->bandCount(), 2);
        QVERIFY(marked->implicitHeight() > 40);
    }

    // Without an action, or busy, the button is drawn at 0.45 and ignores clicks, Enter and the
    // screen reader's press; busy shows only the spinner.
    void primaryButtonStates_data()
    {
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("acts");
        QTest::newRow("enabled") << true << false << true;
        QTest::newRow("no action") << false << false << false;
        QTest::newRow("busy") << true << true << false;
    }
    void primaryButtonStates()
    {
        QFETCH(bool, hasAction);
        QFETCH(bool, busy);
        QFETCH(bool, acts);
        ScreenReaderOn screenReader;
        // The root view's focus keeper presses a control on Return as Space does.
        KitWindow window("KeyboardFocusKeeper { }\nOnboardingPrimaryButton { objectName: \"primary\"; width: 342; label: \"开始准备\"; hasAction: "
                         + QByteArray(hasAction ? "true" : "false") + "; busy: " + QByteArray(busy ? "true" : "false") + " }");
        QQuickItem *button = window.item("primary");
        QVERIFY(button);
        QCOMPARE(button->height(), 56.0);
        QCOMPARE(button->opacity(), acts ? 1.0 : 0.45);
        QCOMPARE(window.item("onboarding-primary-spinner") != nullptr, busy);
        QCOMPARE(window.item("onboarding-primary-content") != nullptr, !busy);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(button);
        QCOMPARE(node->role(), QAccessible::Button);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("开始准备"));
        QCOMPARE(button->isEnabled(), acts);
        // Screen readers hear the state drawn: a button at 45 % is disabled and out of the focus order.
        QCOMPARE(bool(node->state().disabled), !acts);
        QCOMPARE(bool(node->state().focusable), acts);

        QSignalSpy clicked(button, SIGNAL(clicked()));
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, button->mapToScene(QPointF(171, 28)).toPoint());
        button->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(&window.view, Qt::Key_Return);
        actOn(button, kPress);
        QCOMPARE(clicked.count(), acts ? 3 : 0);
    }

    // The free line: one start-aligned line when it fits beside the icon; a pixel narrower, two
    // centred lines with the rest on the second.
    void freeLineWrapsBeforeTheRest()
    {
        KitWindow window("OnboardingFreeLine { objectName: \"free\"; lead: \"新用户\"; highlight: \"免费\"; rest: \"体验一次模拟面试\" }");
        QQuickItem *line = window.item("free");
        QVERIFY(line);
        QQuickItem *text = window.item("onboarding-free-line-text");
        QVERIFY(text);
        line->setWidth(1000);
        QVERIFY(line->property("oneLine").toBool());
        const qreal fits = line->implicitWidth();
        line->setWidth(fits);
        QVERIFY(line->property("oneLine").toBool());
        QCOMPARE(text->property("horizontalAlignment").toInt(), int(Qt::AlignLeft));
        line->setWidth(fits - 1);
        QVERIFY(!line->property("oneLine").toBool());
        QCOMPARE(text->property("horizontalAlignment").toInt(), int(Qt::AlignHCenter));
        QCOMPARE(text->property("lineCount").toInt(), 2);
        QCOMPARE(QAccessible::queryAccessibleInterface(line)->text(QAccessible::Name), QStringLiteral("新用户免费体验一次模拟面试"));
    }

    // The title is one header: the lead and the second line's texts, "|" not read; the lead keeps
    // 24 : 54 to the second line's size.
    void titleIsOneHeader()
    {
        ScreenReaderOn screenReader;
        KitWindow window("OnboardingTitle { objectName: \"title\"; width: 342; size: 54; lead: \"先导入\"\n"
                         "  parts: [{text: \"你的\", marked: false}, {text: \"最新|简历\", marked: true}] }");
        QQuickItem *title = window.item("title");
        QVERIFY(title);
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(title);
        QCOMPARE(node->role(), QAccessible::Heading);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("先导入你的最新简历"));
        const QList<QQuickItem *> lines = title->childItems();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0)->property("font").value<QFont>().pixelSize(), 24);
        QCOMPARE(lines.at(1)->property("font").value<QFont>().pixelSize(), 54);
    }
};

VQ_TEST_MAIN(TestOnboardingKit)
#include "tst_onboarding_kit.moc"
