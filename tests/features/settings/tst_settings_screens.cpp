// The settings pages in the application's root view over the fake cloud, found by object name:
// the account block and buying points, the language, redemption, the update check, contact,
// sign-out, account deletion, the font size page and the account security page.

#include "settings_harness.h"
#include "suite_main.h"

#include "qml_modules.h"
#include "settings/view_models/account_security_state.h"
#include "settings/view_models/font_size_state.h"
#include "settings/view_models/setting_screen_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

QString repeated(const QString &unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i) {
        out += unit;
    }
    return out;
}

} // namespace

class TestSettingsScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { vq::registerQmlModules(); }

    void accountBlockShowsDashesUntilLoaded()
    {
        SettingsHarness::Options options;
        options.location = QStringLiteral("/landing");
        SettingsHarness h(options);
        // Home and the tab shell's sidebar footer read the profile too: every read is held.
        for (int i = 0; i < 8; ++i) {
            h.rig.cloud().script("GET", QStringLiteral("/api/user/profile"), reply::hang());
        }
        const int before = int(h.rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile")).size());
        h.router.go(QStringLiteral("/settings"));
        QVERIFY(h.waitFor("settings-screen"));
        QTRY_VERIFY(h.rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile")).size() > before);
        QTRY_VERIFY(!h.rig.cloud().unanswered().isEmpty());
        QCOMPARE(h.textOf("settings-display-id"), QStringLiteral("-"));
        QCOMPARE(h.textOf("settings-points"), QStringLiteral("- 点"));

        // Answered: the masked phone and the balance in plain digits.
        for (Exchange *pending : h.rig.cloud().unanswered()) {
            pending->respondOk(QJsonObject{{QStringLiteral("user_id"), h.userId}, {QStringLiteral("phone"), QStringLiteral("+8613800138000")},
                                           {QStringLiteral("email"), QString()}, {QStringLiteral("type"), QStringLiteral("free")},
                                           {QStringLiteral("pro_until"), 0}, {QStringLiteral("has_successful_payment"), false},
                                           {QStringLiteral("point"), 12345}});
        }
        QTRY_COMPARE(h.textOf("settings-display-id"), QStringLiteral("138****8000"));
        QCOMPARE(h.textOf("settings-points"), QStringLiteral("12345 点"));
    }

    void buyNowReloadsTheBalance_data()
    {
        QTest::addColumn<bool>("buys");
        QTest::newRow("bought") << true;
        QTest::newRow("closed without buying") << false;
    }
    void buyNowReloadsTheBalance()
    {
        QFETCH(bool, buys);
        SettingsHarness h;
        QTRY_COMPARE(h.textOf("settings-points"), QStringLiteral("12345 点"));
        const int before = h.profileRequests();
        h.paywall.buys = buys;
        h.click("settings-buy-now");
        QTRY_COMPARE(h.profileRequests(), before + 1);
        QCOMPARE(h.paywall.sources, QStringList{QStringLiteral("settings")});
        QTRY_COMPARE(h.textOf("settings-points"), buys ? QStringLiteral("13345 点") : QStringLiteral("12345 点"));
    }

    void layoutFollowsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("appBar");
        QTest::addColumn<int>("minRowWidth");
        QTest::newRow("compact") << kCompactWindow << true << 300;
        // Beside the 240-wide sidebar the page is narrower than 700, but the window is medium.
        QTest::newRow("medium") << QSize(800, 720) << false << 450;
        QTest::newRow("medium, narrowest") << QSize(700, 720) << false << 350;
        QTest::newRow("wide") << kWideWindow << false << 900;
    }
    void layoutFollowsTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(bool, appBar);
        QFETCH(int, minRowWidth);
        SettingsHarness h(size);
        QVERIFY(h.waitFor("settings-screen"));
        QCOMPARE(h.item("settings-app-bar") != nullptr, appBar);
        // Wide windows keep the rows at most 960 wide.
        QQuickItem *row = h.waitFor("settings-row-language");
        QVERIFY(row->width() <= 960);
        QVERIFY2(row->width() > minRowWidth, qPrintable(QString::number(row->width())));
    }

    void languageSwitchRedrawsAndPersists()
    {
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        QCOMPARE(h.item("settings-language-value")->property("value").toString(), QStringLiteral("中文"));
        h.click("settings-row-language");
        QVERIFY(h.waitFor("language-item-en"));
        h.click("language-item-en");
        QTRY_VERIFY(!h.item("language-item-en"));
        QTRY_COMPARE(h.item("settings-language-value")->property("value").toString(), QStringLiteral("English"));
        QTRY_COMPARE(h.textOf("settings-points"), QStringLiteral("12345 Points"));
        QCOMPARE(h.preferences.values.value(QStringLiteral("app_locale")).toString(), QStringLiteral("en"));
        // The contact row follows the language too.
        QCOMPARE(h.item("settings-contact-value")->property("value").toString(), QStringLiteral("help@example.com"));

        // Every page is drawn in it from then on.
        h.router.push(QStringLiteral("/settings/font-size"));
        QVERIFY(h.waitFor("font-size-screen"));
        QCOMPARE(h.textOf("font-size-confirm-text"), QStringLiteral("Confirm"));
    }

    // The dialog marks the language on show, and only it: checked (as a screen reader reads it),
    // tinted and with the check mark.
    void languageDialogMarksTheCurrentLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("中文") << "zh";
        QTest::newRow("English") << "en";
    }
    void languageDialogMarksTheCurrentLanguage()
    {
        QFETCH(QString, language);
        SettingsHarness h(kWideWindow, language);
        QVERIFY(h.waitFor("settings-screen"));
        h.click("settings-row-language");
        QVERIFY(h.waitFor("language-item-en"));
        for (const QString &code : {QStringLiteral("en"), QStringLiteral("zh")}) {
            QQuickItem *row = h.item(("language-item-" + code).toLatin1().constData());
            QVERIFY(row);
            const bool current = code == language;
            QCOMPARE(row->property("checked").toBool(), current);
            const QColor tint = row->property("background").value<QQuickItem *>()->property("color").value<QColor>();
            QCOMPARE(tint.alpha() > 0, current);
            bool markShown = false;
            for (QQuickItem *child : row->findChildren<QQuickItem *>()) {
                if (child->property("name").toString() == QLatin1String("check_circle") && child->isVisible()) {
                    markShown = true;
                }
            }
            QCOMPARE(markShown, current);
        }
    }

    void choosingTheCurrentLanguageChangesNothing()
    {
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        QSignalSpy changed(&h.settings, &AppSettingsProvider::changed);
        h.click("settings-row-language");
        h.click("language-item-zh");
        QTRY_VERIFY(!h.item("language-item-en"));
        QCOMPARE(changed.count(), 0);
        QCOMPARE(h.preferences.writeCount, 0);
    }

    void redeem_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("benefit");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("toast");
        QTest::newRow("500 points") << "  GIFT-500 " << "five_hundred_points" << "" << "兑换成功，您获得了 500 点数" << "";
        QTest::newRow("100 points for a group") << "GROUP-100" << "one_hundred_points_for_group" << "" << "兑换成功，您获得了 100 点数" << "";
        QTest::newRow("unknown benefit names no number") << "NEW-KIND" << "seasonal_gift" << "" << "兑换成功" << "";
        QTest::newRow("wrong or expired") << "NOPE" << "" << "" << ""
                                          << "兑换失败，请确认您的兑换码是否正确，是否已过期";
        QTest::newRow("already used") << "USED" << "" << "" << "" << "兑换失败，请确认您的兑换码是否已使用";
        QTest::newRow("business 406001") << "USED-1" << "" << "business 406001" << "" << "兑换失败，请确认您的兑换码是否已使用";
        QTest::newRow("business 406003") << "USED-3" << "" << "business 406003" << "" << "兑换失败，请确认您的兑换码是否已使用";
        QTest::newRow("another business code") << "ANY" << "" << "business 400001" << "" << "兑换失败，请稍后再试";
        QTest::newRow("server error status") << "ANY" << "" << "status 500" << "" << "兑换失败，请稍后再试";
        QTest::newRow("no answer") << "ANY" << "" << "drop" << "" << "出错了，请稍后再试。";
        // The expired login tells the user itself (through the root view); the page adds nothing.
        QTest::newRow("login expired") << "ANY" << "" << "status 401" << "" << "";
    }
    void redeem()
    {
        QFETCH(QString, code);
        QFETCH(QString, benefit);
        QFETCH(QString, script);
        QFETCH(QString, card);
        QFETCH(QString, toast);
        SettingsHarness h;
        QTRY_COMPARE(h.textOf("settings-points"), QStringLiteral("12345 点"));
        if (!benefit.isEmpty()) {
            h.rig.users().addPromotionCode(code.trimmed(), benefit);
        }
        if (code == QLatin1String("USED")) {
            h.rig.users().addPromotionCode(code, QStringLiteral("five_hundred_points"));
            QVERIFY(awaitTask(h.users.redeemCode(code))->isOk());
        }
        const QString redeemPath = QStringLiteral("/api/user/promotion/redeem");
        // "business <code>": the cloud answers with that business error code.
        const QLatin1String businessPrefix("business ");
        if (script.startsWith(businessPrefix)) {
            h.rig.cloud().script("POST", redeemPath, reply::businessError(script.mid(businessPrefix.size()).toInt()));
        } else if (script == QLatin1String("status 500")) {
            h.rig.cloud().script("POST", redeemPath, reply::status(500));
        } else if (script == QLatin1String("drop")) {
            h.rig.cloud().script("POST", redeemPath, reply::drop());
        } else if (script == QLatin1String("status 401")) {
            h.rig.cloud().script("POST", redeemPath, reply::status(401, R"({"code":401,"msg":"unauthorized"})"));
            // The sign-out lands later, as the system keychain answers: the page is still shown
            // when the redemption's answer comes.
            h.rig.tokenStore.removals.close();
        }
        const int profilesBefore = h.profileRequests();

        h.click("settings-row-redeem");
        QQuickItem *field = h.waitFor("redeem-code-field");
        h.type(field, code);
        h.click("redeem-confirm");
        // The dialog closes at once, without waiting for the answer.
        QTRY_VERIFY(!h.item("redeem-code-field"));
        const auto sent = [&] { return h.rig.cloud().requestsTo("POST", redeemPath); };
        QTRY_VERIFY(!sent().isEmpty());
        QCOMPARE(sent().last().json().toObject().value(QStringLiteral("code")).toString(), code.trimmed());

        if (card.isEmpty() && toast.isEmpty()) {
            // Signed out at once, in memory; the answer has reached the page with it.
            QTRY_VERIFY(!*awaitTask(h.rig.auth->isAuthenticated()));
            QCoreApplication::processEvents();
            QVERIFY(h.item("settings-screen"));
            QCOMPARE(h.toasts(), QStringList());
            QVERIFY(!h.notifications.currentCard());
            h.rig.tokenStore.removals.release();
            QTRY_COMPARE(h.router.location(), QStringLiteral("/landing"));
            QCOMPARE(h.toasts(), QStringList());
        } else if (!card.isEmpty()) {
            QTRY_VERIFY(h.notifications.currentCard());
            TopNotification *shown = h.notifications.currentCard();
            QCOMPARE(shown->message(), card);
            QCOMPARE(shown->title(), QStringLiteral("兑换码"));
            QCOMPARE(shown->tone(), NotificationTone::success);
            // Then the account block is read again.
            QTRY_COMPARE(h.profileRequests(), profilesBefore + 1);
            QVERIFY(h.toasts().isEmpty());
            // The card stays 5 s from its first frame.
            QTRY_VERIFY(shown->isBuilt());
            h.rig.api.clock.advance(std::chrono::milliseconds(4999));
            QVERIFY(!shown->isLeaving());
            h.rig.api.clock.advance(std::chrono::milliseconds(1));
            QVERIFY(shown->isLeaving());
        } else {
            QTRY_COMPARE(h.toasts(), QStringList{toast});
            QVERIFY(!h.notifications.currentCard());
            QCOMPARE(h.profileRequests(), profilesBefore);
        }
    }

    void redeemOfOnlySpacesKeepsTheDialog()
    {
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        h.click("settings-row-redeem");
        h.type(h.waitFor("redeem-code-field"), QStringLiteral("   "));
        h.click("redeem-confirm");
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));
        QVERIFY(h.item("redeem-code-field"));
        QVERIFY(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/promotion/redeem")).isEmpty());
        h.click("redeem-cancel");
        QTRY_VERIFY(!h.item("redeem-code-field"));
    }

    void updateCheck_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("primaryUrl");
        QTest::addColumn<QString>("toast");
        const QString page = QStringLiteral("https://www.vasterquill.example/download");
        QTest::newRow("latest") << false << int(AppUpdateAction::none) << QString() << "已经是最新版本了";
        QTest::newRow("failed") << true << int(AppUpdateAction::none) << QString() << "检查更新失败";
        QTest::newRow("optional update") << false << int(AppUpdateAction::optionalUpdate) << page << "";
        QTest::newRow("forced update") << false << int(AppUpdateAction::forceUpdate) << page << "";
        QTest::newRow("optional update without a page") << false << int(AppUpdateAction::optionalUpdate) << QString()
                                                        << "已经是最新版本了";
        QTest::newRow("forced update without a page") << false << int(AppUpdateAction::forceUpdate) << QString()
                                                      << "已经是最新版本了";
        QTest::newRow("config error") << false << int(AppUpdateAction::configError) << page << "已经是最新版本了";
    }
    void updateCheck()
    {
        QFETCH(bool, fails);
        QFETCH(int, action);
        QFETCH(QString, primaryUrl);
        QFETCH(QString, toast);
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        QTRY_COMPARE(h.item("settings-row-check-update")->property("subtitle").toString(), QStringLiteral("1.2.3"));
        h.updates.fails = fails;
        h.updates.decision.action = AppUpdateAction(action);
        h.updates.decision.primaryUrl = primaryUrl;
        h.click("settings-row-check-update");
        // Always asked afresh.
        QTRY_COMPARE(h.updates.forced, QList<bool>{true});
        if (toast.isEmpty()) {
            QTRY_COMPARE(h.updatePrompter.shown.size(), 1);
            QCOMPARE(h.updatePrompter.shown.first(), h.updates.decision);
            QVERIFY(h.toasts().isEmpty());
        } else {
            QTRY_COMPARE(h.toasts(), QStringList{toast});
            QVERIFY(h.updatePrompter.shown.isEmpty());
        }
    }

    void contact_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("browserAccepts");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("toast");
        QTest::newRow("zh opens customer service") << "zh" << true << "微信客服" << "";
        QTest::newRow("zh, the browser refuses") << "zh" << false << "微信客服" << "出错了，请稍后再试。";
        QTest::newRow("en copies the address") << "en" << true << "help@example.com" << "Copied to clipboard";
    }
    void contact()
    {
        QFETCH(QString, language);
        QFETCH(bool, browserAccepts);
        QFETCH(QString, value);
        QFETCH(QString, toast);
        SettingsHarness h(kWideWindow, language);
        h.launcher.accepts = browserAccepts;
        QVERIFY(h.waitFor("settings-screen"));
        QCOMPARE(h.item("settings-contact-value")->property("value").toString(), value);
        QGuiApplication::clipboard()->clear();
        h.click("settings-row-contact");
        if (language == QLatin1String("zh")) {
            QTRY_COMPARE(h.launcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://kf.example/service"))});
            QCOMPARE(h.toasts(), toast.isEmpty() ? QStringList() : QStringList{toast});
        } else {
            QTRY_COMPARE(h.toasts(), QStringList{toast});
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("help@example.com"));
            QVERIFY(h.launcher.opened.isEmpty());
        }
    }

    // The English address takes the room its row leaves beside the title: in a narrow window at
    // the largest font, where the row holds it, it shows whole, not cut in its middle at a share
    // of the window's width (two fifths of 500 px are less than the address's 226 px).
    void contactAddressShowsWholeBesideItsTitle()
    {
        SettingsHarness::Options options;
        options.size = QSize(500, 844);
        options.language = QStringLiteral("en");
        options.fontScale = 1.5;
        SettingsHarness h(options);
        QVERIFY(h.waitFor("settings-screen"));
        QQuickItem *value = h.waitFor("settings-contact-value");
        QVERIFY(value);
        QQuickItem *text = nullptr;
        const QList<QQuickItem *> parts = value->childItems();
        for (QQuickItem *part : parts) {
            if (part->property("text").toString() == QLatin1String("help@example.com")) {
                text = part;
            }
        }
        QVERIFY(text);
        QVERIFY2(!text->property("truncated").toBool(),
                 qPrintable(QStringLiteral("cut to %1 of %2 px").arg(text->width()).arg(text->implicitWidth())));
    }

    void webPageRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("terms") << "settings-row-terms" << productWebPage(QStringLiteral("/agreement"));
        QTest::newRow("privacy") << "settings-row-privacy" << productWebPage(QStringLiteral("/agreement_privacy"));
        QTest::newRow("account deletion form") << "settings-row-delete-account" << QUrl(QStringLiteral("https://forms.example/delete"));
    }
    void webPageRows()
    {
        QFETCH(QString, row);
        QFETCH(QUrl, url);
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        h.click(row.toLatin1().constData());
        QTRY_COMPARE(h.launcher.opened, QList<QUrl>{url});
        // The form is outside: nothing is deleted here, and the user stays signed in.
        QVERIFY(h.rig.cloud().requestsTo("DELETE", QStringLiteral("/api/user/account")).isEmpty());
        QVERIFY(!h.token().isEmpty());
    }

    void logout_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("confirmed") << "logout-confirm";
        QTest::newRow("cancelled") << "logout-cancel";
        QTest::newRow("closed by escape") << "escape";
    }
    void logout()
    {
        QFETCH(QString, answer);
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        const QString token = h.token();
        QVERIFY(!token.isEmpty());
        h.click("settings-row-logout");
        QVERIFY(h.waitFor("logout-confirm"));
        if (answer == QLatin1String("escape")) {
            QTest::keyClick(&h.view, Qt::Key_Escape);
        } else {
            h.click(answer.toLatin1().constData());
        }
        QTRY_VERIFY(!h.item("logout-confirm"));
        if (answer == QLatin1String("logout-confirm")) {
            QTRY_COMPARE(h.router.location(), QStringLiteral("/landing"));
            QVERIFY(!h.rig.tokenStore.stored.has_value());
            QVERIFY(!*awaitTask(h.rig.auth->isAuthenticated()));
        } else {
            QVERIFY(QQuickTest::qWaitForPolish(&h.view));
            QCOMPARE(h.router.location(), QStringLiteral("/settings"));
            QCOMPARE(h.token(), token);
            QVERIFY(*awaitTask(h.rig.auth->isAuthenticated()));
        }
    }

    // Tab through the page in a short window: every row the focus reaches shows whole, down to
    // "退出登录" at the bottom, and Shift+Tab brings the rows back in on the way up.
    void keyboardFocusScrollsRowsIntoView()
    {
        SettingsHarness h(QSize(1280, 560));
        QQuickItem *screen = h.waitFor("settings-screen");
        QVERIFY(screen);
        QVERIFY(QTest::qWaitFor([&h] { return h.settled(); }));
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));
        QQuickItem *logout = h.item("settings-row-logout");
        QVERIFY(logout);
        QVERIFY(!wholeInScrollViews(logout));
        QStringList hidden;
        const auto step = [&](Qt::KeyboardModifiers modifiers) {
            QTest::keyClick(&h.view, Qt::Key_Tab, modifiers);
            QQuickItem *focused = h.view.activeFocusItem();
            if (focused && screen->isAncestorOf(focused) && !wholeInScrollViews(focused)) {
                hidden.append(focused->objectName());
            }
            return focused;
        };
        int steps = 0;
        while (h.view.activeFocusItem() != logout && ++steps <= 80) {
            step(Qt::NoModifier);
        }
        QCOMPARE(h.view.activeFocusItem(), logout);
        QVERIFY(wholeInScrollViews(logout));
        QQuickItem *first = h.item("settings-row-account-security");
        QVERIFY(first);
        steps = 0;
        while (h.view.activeFocusItem() != first && ++steps <= 80) {
            step(Qt::ShiftModifier);
        }
        QCOMPARE(h.view.activeFocusItem(), first);
        QCOMPARE(hidden, QStringList());
    }

    void failedLogoutSaysSo()
    {
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        h.rig.tokenStore.failWrites = true;
        h.click("settings-row-logout");
        h.click("logout-confirm");
        QTRY_COMPARE(h.toasts(), QStringList{QStringLiteral("退出登录失败")});
    }

    // A sign-out that fails after the page has gone says nothing there.
    void failedLogoutAfterThePageWentSaysNothing()
    {
        SettingsHarness h;
        QQuickItem *screen = h.waitFor("settings-screen");
        QVERIFY(screen);
        const QPointer<SettingScreenState> state = screen->property("screenState").value<SettingScreenState *>();
        h.rig.tokenStore.failWrites = true;
        h.rig.tokenStore.removals.close();
        h.click("settings-row-logout");
        h.click("logout-confirm");
        QTRY_COMPARE(h.rig.tokenStore.removals.waiting, 1);
        h.router.go(QStringLiteral("/"));
        QTRY_VERIFY(!state || state->disposed());
        h.rig.tokenStore.removals.release();
        QTRY_COMPARE(h.router.location(), QStringLiteral("/landing"));
        QCoreApplication::processEvents();
        QCOMPARE(h.toasts(), QStringList());
    }

    // A sign-out started elsewhere while the page is being torn down (its state told it has
    // gone, not yet deleted) says nothing there, and leaves the failure for whoever started it.
    void failedLogoutAfterDisposalSaysNothing()
    {
        SettingsHarness h;
        QQuickItem *screen = h.waitFor("settings-screen");
        QVERIFY(screen);
        auto *state = screen->property("screenState").value<SettingScreenState *>();
        QVERIFY(state);
        const QPointer<SettingViewModel> viewModel = state->viewModel();
        QVERIFY(viewModel);
        state->dispose();
        h.rig.tokenStore.failWrites = true;
        QVERIFY(awaitTask(viewModel->logout().execute()));
        QVERIFY(!viewModel || viewModel->logout().error());
        QTRY_COMPARE(h.router.location(), QStringLiteral("/landing"));
        QCoreApplication::processEvents();
        QCOMPARE(h.toasts(), QStringList());
    }

    // The screen's state sets only the languages the app has, and once its page has gone it
    // acts on nothing: no language, no sign-out.
    void settingsStateActsOnlyWhileShown()
    {
        SettingsHarness h;
        QQuickItem *screen = h.waitFor("settings-screen");
        QVERIFY(screen);
        auto *state = screen->property("screenState").value<SettingScreenState *>();
        QVERIFY(state);
        state->chooseLanguage(QStringLiteral("fr"));
        QCoreApplication::processEvents();
        QCOMPARE(h.settings.languageCode(), QStringLiteral("zh"));
        QCOMPARE(h.preferences.writeCount, 0);

        state->dispose();
        state->chooseLanguage(QStringLiteral("en"));
        state->logout();
        QCoreApplication::processEvents();
        QCOMPARE(h.settings.languageCode(), QStringLiteral("zh"));
        QCOMPARE(h.preferences.writeCount, 0);
        QVERIFY(*awaitTask(h.rig.auth->isAuthenticated()));
        QVERIFY(!h.token().isEmpty());
    }

    // Font size.

    void fontSizeBackKeepsTheScale()
    {
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        h.click("settings-row-font-size");
        QVERIFY(h.waitFor("font-size-screen"));
        QCOMPARE(h.item("font-size-badge")->property("label").toString(), QStringLiteral("1.0x"));
        // The third of eight positions.
        QCOMPARE(h.item("font-size-slider")->property("position").toDouble(), 2.0 / 7.0);

        h.clickSliderEnd("font-size-slider");
        QTRY_COMPARE(h.item("font-size-badge")->property("label").toString(), QStringLiteral("1.5x"));
        QCOMPARE(h.item("font-size-sample")->property("font").value<QFont>().pixelSize(), 24);
        QCOMPARE(h.item("font-size-confirm-text")->property("font").value<QFont>().pixelSize(), 24);
        QCOMPARE(h.settings.fontScale(), 1.0);

        h.click("app-bar-back");
        QTRY_VERIFY(!h.item("font-size-screen"));
        QVERIFY(h.waitFor("settings-screen"));
        QCOMPARE(h.settings.fontScale(), 1.0);
        QCOMPARE(h.preferences.writeCount, 0);
        QCOMPARE(h.item("settings-font-size-value")->property("value").toString(), QStringLiteral("1.0x"));
    }

    void fontSizeConfirmGrowsEveryScreen()
    {
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        const int idSizeBefore = h.item("settings-display-id")->property("font").value<QFont>().pixelSize();
        h.click("settings-row-font-size");
        QVERIFY(h.waitFor("font-size-screen"));
        h.clickSliderEnd("font-size-slider");
        QTRY_COMPARE(h.item("font-size-badge")->property("label").toString(), QStringLiteral("1.5x"));
        h.click("font-size-confirm");
        QTRY_VERIFY(!h.item("font-size-screen"));
        QCOMPARE(h.settings.fontScale(), 1.5);
        QCOMPARE(h.preferences.values.value(QStringLiteral("app_font_scale")).toDouble(), 1.5);
        QCOMPARE(AppTheme::of(*h.view.engine())->fontScale(), 1.5);
        QVERIFY(h.waitFor("settings-screen"));
        QTRY_COMPARE(h.item("settings-font-size-value")->property("value").toString(), QStringLiteral("1.5x"));
        QCOMPARE(h.item("settings-display-id")->property("font").value<QFont>().pixelSize(), qRound(idSizeBefore * 1.5));
    }

    void fontSizePagePreviewsThePendingScaleOnly()
    {
        // Saved 1.5: the page's own styles are the base sizes times the slider's scale, not
        // times both.
        SettingsHarness::Options options;
        options.fontScale = 1.5;
        options.location = QStringLiteral("/settings/font-size");
        SettingsHarness h(options);
        FontSizeState *state = h.fontSizeState();
        QVERIFY(state);
        // Title small: 18 at scale 1.0.
        const double baseTitle = 18;
        QCOMPARE(state->theme()->titleSmall().pixelSize(), qRound(baseTitle * 1.5));
        state->setPendingScale(1.0);
        QCOMPARE(state->theme()->titleSmall().pixelSize(), qRound(baseTitle));
        QCOMPARE(h.item("font-size-sample")->property("font").value<QFont>().pixelSize(), 16);
    }

    // Every one of the theme's fifteen text styles previews at base size × the slider's scale,
    // whatever scale is saved.
    void fontSizePagePreviewsEveryTextStyle_data()
    {
        QTest::addColumn<QByteArray>("name");
        // The style's size at scale 1.0.
        QTest::addColumn<int>("base");
        QTest::newRow("displayLarge") << QByteArray("displayLarge") << 57;
        QTest::newRow("displayMedium") << QByteArray("displayMedium") << 45;
        QTest::newRow("displaySmall") << QByteArray("displaySmall") << 36;
        QTest::newRow("headlineLarge") << QByteArray("headlineLarge") << 32;
        QTest::newRow("headlineMedium") << QByteArray("headlineMedium") << 28;
        QTest::newRow("headlineSmall") << QByteArray("headlineSmall") << 18;
        QTest::newRow("titleLarge") << QByteArray("titleLarge") << 24;
        QTest::newRow("titleMedium") << QByteArray("titleMedium") << 20;
        QTest::newRow("titleSmall") << QByteArray("titleSmall") << 18;
        QTest::newRow("bodyLarge") << QByteArray("bodyLarge") << 18;
        QTest::newRow("bodyMedium") << QByteArray("bodyMedium") << 16;
        QTest::newRow("bodySmall") << QByteArray("bodySmall") << 14;
        QTest::newRow("labelLarge") << QByteArray("labelLarge") << 18;
        QTest::newRow("labelMedium") << QByteArray("labelMedium") << 14;
        QTest::newRow("labelSmall") << QByteArray("labelSmall") << 12;
    }
    void fontSizePagePreviewsEveryTextStyle()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, base);
        SettingsHarness::Options options;
        options.fontScale = 1.2;
        options.location = QStringLiteral("/settings/font-size");
        SettingsHarness h(options);
        FontSizeState *state = h.fontSizeState();
        QVERIFY(state);
        state->setPendingScale(1.5);
        QCOMPARE(state->theme()->property(name.constData()).value<QFont>().pixelSize(), qRound(base * 1.5));
        state->setPendingScale(0.8);
        QCOMPARE(state->theme()->property(name.constData()).value<QFont>().pixelSize(), qRound(base * 0.8));
    }

    void fontSizeConfirm_data()
    {
        QTest::addColumn<double>("pending");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<double>("stored");
        QTest::addColumn<int>("writes");
        QTest::newRow("the saved scale: nothing stored") << 1.0 << "1.0x" << 1.0 << 0;
        QTest::newRow("one step above 0.8") << 0.8 + 0.1 << "0.9x" << 0.9 << 1;
    }
    void fontSizeConfirm()
    {
        QFETCH(double, pending);
        QFETCH(QString, badge);
        QFETCH(double, stored);
        QFETCH(int, writes);
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        h.click("settings-row-font-size");
        FontSizeState *state = h.fontSizeState();
        QVERIFY(state);
        QSignalSpy changed(&h.settings, &AppSettingsProvider::changed);
        state->setPendingScale(pending);
        QCOMPARE(h.item("font-size-badge")->property("label").toString(), badge);
        h.click("font-size-confirm");
        QTRY_VERIFY(!h.item("font-size-screen"));
        QCOMPARE(h.settings.fontScale(), stored);
        QCOMPARE(h.preferences.writeCount, writes);
        QCOMPARE(changed.count(), writes);
        if (writes) {
            QCOMPARE(h.preferences.values.value(QStringLiteral("app_font_scale")).toDouble(), stored);
        }
    }

    void fontSizeUnsavedStaysOpen()
    {
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("settings-screen"));
        h.click("settings-row-font-size");
        QVERIFY(h.waitFor("font-size-screen"));
        h.preferences.failWrites = true;
        h.clickSliderEnd("font-size-slider");
        QTRY_COMPARE(h.item("font-size-badge")->property("label").toString(), QStringLiteral("1.5x"));
        h.click("font-size-confirm");
        // Leaving would look like a saved size.
        QTRY_COMPARE(h.toasts(), QStringList{QStringLiteral("保存失败，请稍后再试")});
        QVERIFY(h.item("font-size-screen"));
        QVERIFY(!h.preferences.values.contains(QStringLiteral("app_font_scale")) || h.preferences.values.value(QStringLiteral("app_font_scale")).toDouble() == 1.0);
    }

    // Account security.

    void passwordRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("valid");
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::newRow("7 code points") << repeated(QStringLiteral("a"), 7) << false;
        QTest::newRow("8 code points") << repeated(QStringLiteral("a"), 8) << true;
        QTest::newRow("8 emoji (16 UTF-16 units)") << repeated(emoji, 8) << true;
        QTest::newRow("4 emoji (8 UTF-16 units)") << repeated(emoji, 4) << false;
        QTest::newRow("128 code points") << repeated(QStringLiteral("a"), 128) << true;
        QTest::newRow("128 emoji, 512 bytes") << repeated(emoji, 128) << true;
        QTest::newRow("129 code points") << repeated(QStringLiteral("a"), 129) << false;
        QTest::newRow("129 emoji, 516 bytes") << repeated(emoji, 129) << false;
    }
    void passwordRule()
    {
        QFETCH(QString, password);
        QFETCH(bool, valid);
        QCOMPARE(isValidNewPassword(password), valid);
    }

    void securityPageShowsTheAccount()
    {
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        h.click("settings-row-account-security");
        QVERIFY(h.waitFor("account-security-screen"));
        QTRY_COMPARE(h.textOf("security-phone-line"), QStringLiteral("138****8000"));
        QCOMPARE(h.textOf("security-password-state"), QStringLiteral("未设置密码"));
        QCOMPARE(h.textOf("security-form-heading"), QStringLiteral("设置密码"));
        QVERIFY(!h.item("security-submit")->isEnabled());
        // Back to the page beneath.
        h.click("app-bar-back");
        QTRY_VERIFY(!h.item("account-security-screen"));
        QCOMPARE(h.router.location(), QStringLiteral("/settings"));
    }

    void securityPageWithoutAPageBeneathGoesBackToSettings()
    {
        // As after the password-reset sign-in, which replaces the whole stack.
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings/account-security");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("account-security-screen"));
        QTRY_COMPARE(h.textOf("security-phone-line"), QStringLiteral("138****8000"));
        h.click("app-bar-back");
        QTRY_COMPARE(h.router.location(), QStringLiteral("/settings"));
        QVERIFY(h.waitFor("settings-screen"));
    }

    void forgotPasswordFromLoginEndsHere()
    {
        SettingsHarness::Options options;
        options.signIn = false;
        options.location = QStringLiteral("/login");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("login-screen"));
        h.click("login-mode-password");
        h.type(h.waitFor("phone-field"), QStringLiteral("13800138000"));
        h.click("forgot-password");
        h.click("get-code-button");
        QQuickItem *code = nullptr;
        QTRY_VERIFY((code = h.item("code-field")));
        h.type(code, QString::fromLatin1(FakeUserCloud::verificationCode));
        QTRY_COMPARE(h.router.location(), QStringLiteral("/settings/account-security"));
        QVERIFY(h.waitFor("account-security-screen"));
        QTRY_COMPARE(h.textOf("security-phone-line"), QStringLiteral("138****8000"));
        QCOMPARE(h.textOf("security-form-heading"), QStringLiteral("设置密码"));
        // Nothing lies beneath: back leads to Settings.
        h.click("app-bar-back");
        QTRY_COMPARE(h.router.location(), QStringLiteral("/settings"));
        QVERIFY(h.waitFor("settings-screen"));
    }

    void failedProfileSaysLoadingFailed()
    {
        SettingsHarness h;
        QTRY_COMPARE(h.textOf("settings-points"), QStringLiteral("12345 点"));
        h.rig.cloud().script("GET", QStringLiteral("/api/user/profile"), reply::status(500));
        h.click("settings-row-account-security");
        QVERIFY(h.waitFor("account-security-screen"));
        QTRY_COMPARE(h.toasts(), QStringList{QStringLiteral("加载账号信息失败，请稍后再试")});
        QCOMPARE(h.textOf("security-phone-line"), QStringLiteral("当前账号未绑定手机号，请先绑定手机号"));
        QCOMPARE(h.textOf("security-password-state"), QStringLiteral("—"));
        QVERIFY(!h.item("security-form"));
    }

    void saveChecksTheFormFirst_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<bool>("submitEnabled");
        QTest::addColumn<QString>("toast");
        const QString emoji = QStringLiteral("\U0001F600");
        QTest::newRow("7 code points") << "246810" << "abcdefg" << "abcdefg" << true << "密码需为 8–128 个字符，且不超过 512 字节";
        QTest::newRow("129 code points") << "246810" << repeated(QStringLiteral("a"), 129) << repeated(QStringLiteral("a"), 129)
                                         << true << "密码需为 8–128 个字符，且不超过 512 字节";
        QTest::newRow("more than 512 bytes") << "246810" << repeated(emoji, 129) << repeated(emoji, 129) << true
                                             << "密码需为 8–128 个字符，且不超过 512 字节";
        QTest::newRow("mismatch") << "246810" << "new-password-1" << "new-password-2" << true << "两次输入的密码不一致";
        QTest::newRow("5-digit code") << "24681" << "new-password-1" << "new-password-1" << false << "";
    }
    void saveChecksTheFormFirst()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(QString, confirmation);
        QFETCH(bool, submitEnabled);
        QFETCH(QString, toast);
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings/account-security");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("security-form"));
        h.type(h.item("security-code-field"), code);
        h.type(h.item("security-new-password"), password);
        h.type(h.item("security-confirm-password"), confirmation);
        QTRY_COMPARE(h.item("security-submit")->isEnabled(), submitEnabled);
        if (submitEnabled) {
            h.click("security-submit");
            QTRY_COMPARE(h.toasts(), QStringList{toast});
        }
        QVERIFY(h.rig.cloud().requestsTo("PUT", QStringLiteral("/api/user/password")).isEmpty());
    }

    void codeButtonCountsDown()
    {
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings/account-security");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("security-form"));
        QCOMPARE(h.textOf("security-phone-line"), QStringLiteral("138****8000"));
        QQuickItem *button = h.item("security-code-button");
        QCOMPARE(button->property("label").toString(), QStringLiteral("获取验证码"));
        h.click(button);
        QTRY_COMPARE(h.toasts(), QStringList{QStringLiteral("验证码已发送")});
        const auto sent = h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/password/request_code"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().json().toObject().value(QStringLiteral("ticket")).toString(), QLatin1String(FakeUserCloud::validTicket));
        // The phone as the server masked it: as the profile's phone read before.
        QCOMPARE(h.textOf("security-phone-line"), QStringLiteral("138****8000"));
        QCOMPARE(button->property("label").toString(), QStringLiteral("60秒后重新发送"));
        QVERIFY(!button->isEnabled());
        h.rig.api.clock.advance(std::chrono::seconds(1));
        QTRY_COMPARE(button->property("label").toString(), QStringLiteral("59秒后重新发送"));
        h.rig.api.clock.advance(std::chrono::seconds(58));
        QTRY_COMPARE(button->property("label").toString(), QStringLiteral("1秒后重新发送"));
        QVERIFY(!button->isEnabled());
        h.rig.api.clock.advance(std::chrono::seconds(1));
        QTRY_COMPARE(button->property("label").toString(), QStringLiteral("获取验证码"));
        QVERIFY(button->isEnabled());
    }

    void unsolvedCaptchaSendsNothing_data()
    {
        QTest::addColumn<bool>("failed");
        QTest::newRow("closed") << false;
        QTest::newRow("failed") << true;
    }
    void unsolvedCaptchaSendsNothing()
    {
        QFETCH(bool, failed);
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings/account-security");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("security-form"));
        h.captcha = CaptchaOutcome{std::nullopt, failed};
        h.click("security-code-button");
        QTRY_COMPARE(h.captchaShown, 1);
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));
        QVERIFY(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/password/request_code")).isEmpty());
        QCOMPARE(h.item("security-code-button")->property("label").toString(), QStringLiteral("获取验证码"));
        QVERIFY(h.toasts().isEmpty());
    }

    // The page is disposed (left) while its captcha is up: the captcha that then passes sends no
    // code request for it.
    void aCaptchaPassedAfterThePageWentSendsNothing()
    {
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings/account-security");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("security-form"));
        QQuickItem *page = h.item("account-security-screen");
        QVERIFY(page);
        auto *state = page->property("screenState").value<AccountSecurityState *>();
        QVERIFY(state);
        h.whileCaptchaShown = [state] { state->dispose(); };
        h.click("security-code-button");
        QTRY_COMPARE(h.captchaShown, 1);
        QVERIFY(!state->requesting());
        QVERIFY(QQuickTest::qWaitForPolish(&h.view));
        QVERIFY(h.rig.cloud().requestsTo("POST", QStringLiteral("/api/user/password/request_code")).isEmpty());
        QVERIFY(h.toasts().isEmpty());
    }

    void savedPasswordSwapsTheToken()
    {
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings/account-security");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("security-form"));
        const QString oldToken = h.token();
        h.click("security-code-button");
        QTRY_COMPARE(h.toasts(), QStringList{QStringLiteral("验证码已发送")});
        // The server's masking and the profile's read alike: the line does not change under the
        // user's eyes.
        QCOMPARE(h.textOf("security-phone-line"), QStringLiteral("138****8000"));

        h.type(h.item("security-code-field"), QString::fromLatin1(FakeUserCloud::verificationCode));
        h.type(h.item("security-new-password"), QStringLiteral("correct horse"));
        h.type(h.item("security-confirm-password"), QStringLiteral("correct horse"));
        const int profilesBefore = h.profileRequests();
        h.click("security-submit");
        QTRY_COMPARE(h.toasts().last(), QStringLiteral("密码已设置，可以使用手机号和密码登录"));
        QCOMPARE(h.textOf("security-password-state"), QStringLiteral("已设置密码"));
        QCOMPARE(h.textOf("security-form-heading"), QStringLiteral("修改密码"));
        QCOMPARE(h.item("security-submit")->property("label").toString(), QStringLiteral("修改密码"));
        QCOMPARE(h.textOf("security-phone-line"), QStringLiteral("138****8000"));
        for (const char *field : {"security-code-field", "security-new-password", "security-confirm-password"}) {
            QCOMPARE(h.textOf(field), QString());
        }

        // The server's new token is the one in use and in the keychain; the old one is refused.
        const QString newToken = h.token();
        QVERIFY(newToken != oldToken);
        QCOMPARE(newToken, h.rig.lastToken());
        QVERIFY(!h.rig.users().accountOfToken(oldToken));
        QCOMPARE(h.profileRequests(), profilesBefore + 1);
        const auto profiles = h.rig.cloud().requestsTo("GET", QStringLiteral("/api/user/profile"));
        QCOMPARE(profiles.last().header("authorization"), QByteArray("Bearer ") + newToken.toLatin1());
        QCOMPARE(h.rig.users().account(h.userId)->password, QStringLiteral("correct horse"));
        QVERIFY(*awaitTask(h.rig.auth->isAuthenticated()));
    }

    void rejectedCodeKeepsTheFields()
    {
        SettingsHarness::Options options;
        options.location = QStringLiteral("/settings/account-security");
        SettingsHarness h(options);
        QVERIFY(h.waitFor("security-form"));
        h.type(h.item("security-code-field"), QStringLiteral("999999"));
        h.type(h.item("security-new-password"), QStringLiteral("correct horse"));
        h.type(h.item("security-confirm-password"), QStringLiteral("correct horse"));
        h.click("security-submit");
        QTRY_COMPARE(h.toasts(), QStringList{QStringLiteral("设置密码失败，请检查验证码后重试")});
        QCOMPARE(h.textOf("security-code-field"), QStringLiteral("999999"));
        QCOMPARE(h.textOf("security-new-password"), QStringLiteral("correct horse"));
        QCOMPARE(h.textOf("security-password-state"), QStringLiteral("未设置密码"));
    }

    // Leaving the page while the profile reloads after a saved password: the reload's answer,
    // whichever it is, shows no toast through the gone page and breaks nothing. The page goes back
    // to the settings, or the window goes with the page still open.
    void leavingWhileTheProfileReloads_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("profileComes");
        for (const char *how : {"back", "window"}) {
            QTest::addRow("%s, the profile comes", how) << QString::fromLatin1(how) << true;
            QTest::addRow("%s, the profile fails", how) << QString::fromLatin1(how) << false;
        }
    }
    void leavingWhileTheProfileReloads()
    {
        QFETCH(QString, how);
        QFETCH(bool, profileComes);
        SettingsHarness h;
        QVERIFY(h.waitFor("settings-screen"));
        h.click("settings-row-account-security");
        QQuickItem *screen = h.waitFor("account-security-screen");
        QVERIFY(screen);
        QVERIFY(h.waitFor("security-form"));
        const QPointer<AccountSecurityState> state = screen->property("screenState").value<AccountSecurityState *>();
        QVERIFY(state);
        h.click("security-code-button");
        QTRY_COMPARE(h.toasts(), QStringList{QStringLiteral("验证码已发送")});
        h.type(h.item("security-code-field"), QString::fromLatin1(FakeUserCloud::verificationCode));
        h.type(h.item("security-new-password"), QStringLiteral("correct horse"));
        h.type(h.item("security-confirm-password"), QStringLiteral("correct horse"));
        h.rig.cloud().script("GET", QStringLiteral("/api/user/profile"), reply::hang());
        h.click("security-submit");
        // Saved; the profile is on its way.
        QTRY_COMPARE(h.rig.cloud().unanswered().size(), 1);
        QCOMPARE(h.rig.users().account(h.userId)->password, QStringLiteral("correct horse"));
        const QStringList toastsBefore = h.toasts();

        if (how == QLatin1String("back")) {
            h.click("app-bar-back");
            QTRY_COMPARE(h.router.location(), QStringLiteral("/settings"));
            QTRY_VERIFY(!state);
        } else {
            h.view.setSource(QUrl());
            QVERIFY(state);
        }
        Exchange *reload = h.rig.cloud().unanswered().constFirst();
        if (profileComes) {
            const FakeUserCloud::Account account = *h.rig.users().account(h.userId);
            reload->respondOk(QJsonObject{{QStringLiteral("user_id"), account.userId},
                                          {QStringLiteral("phone"), account.phone},
                                          {QStringLiteral("email"), account.email},
                                          {QStringLiteral("type"), account.type},
                                          {QStringLiteral("point"), account.point},
                                          {QStringLiteral("analytics_distinct_id"), account.analyticsDistinctId},
                                          {QStringLiteral("has_password"), true}});
        } else {
            reload->respond(500, "{}");
        }
        QTRY_VERIFY(h.rig.cloud().unanswered().isEmpty());
        // A later profile request, answered after the reload's: by its end the reload's answer has
        // been read.
        QVERIFY(awaitTask(h.users.getUserProfile())->isOk());
        QCoreApplication::processEvents();
        QCOMPARE(h.toasts(), toastsBefore);
    }
};

VQ_TEST_MAIN(TestSettingsScreens)
#include "tst_settings_screens.moc"
