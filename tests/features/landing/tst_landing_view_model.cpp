#include "landing/view_models/landing_view_model.h"
#include "suite_main.h"

#include <QSignalSpy>
#include <QTest>

using namespace vq;

namespace {

struct Landing {
    Landing()
        : viewModel([this] { ++logins; }, [this](const QString &title, const QUrl &url) { pages << (title + QLatin1Char(' ') + url.path()); })
    {
    }
    int logins = 0;
    QStringList pages;
    LandingViewModel viewModel;
};

} // namespace

class TestLandingViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void freshScreenStartsAtOnce_data()
    {
        QTest::addColumn<bool>("wide");
        QTest::newRow("compact") << false;
        QTest::newRow("wide") << true;
    }
    void freshScreenStartsAtOnce()
    {
        QFETCH(bool, wide);
        Landing l;
        QSignalSpy dialog(&l.viewModel, &LandingViewModel::agreementDialogRequested);
        QVERIFY(l.viewModel.agreementAccepted());
        wide ? l.viewModel.startWide() : l.viewModel.startCompact();
        QCOMPARE(l.logins, 1);
        QCOMPARE(dialog.count(), 0);
        QVERIFY(!l.viewModel.agreementErrorShown());
    }

    void compactAsksThroughTheDialog()
    {
        Landing l;
        QSignalSpy dialog(&l.viewModel, &LandingViewModel::agreementDialogRequested);
        l.viewModel.setAgreementAccepted(false, false);
        l.viewModel.startCompact();
        QCOMPARE(dialog.count(), 1);
        QCOMPARE(l.logins, 0);
        QVERIFY(!l.viewModel.agreementErrorShown());

        l.viewModel.agreeFromDialog();
        QVERIFY(l.viewModel.agreementAccepted());
        QCOMPARE(l.logins, 1);
    }

    void wideShowsTheErrorUntilTheBoxIsTickedThere()
    {
        Landing l;
        l.viewModel.setAgreementAccepted(false, true);
        l.viewModel.startWide();
        QVERIFY(l.viewModel.agreementErrorShown());
        QCOMPARE(l.logins, 0);

        // Ticking on the compact page leaves the error flag as it is.
        l.viewModel.setAgreementAccepted(true, false);
        QVERIFY(l.viewModel.agreementErrorShown());
        l.viewModel.setAgreementAccepted(false, true);
        QVERIFY(l.viewModel.agreementErrorShown());
        l.viewModel.setAgreementAccepted(true, true);
        QVERIFY(!l.viewModel.agreementErrorShown());

        l.viewModel.startWide();
        QCOMPARE(l.logins, 1);
    }

    void uncheckingDoesNotShowTheError()
    {
        Landing l;
        l.viewModel.setAgreementAccepted(false, true);
        QVERIFY(!l.viewModel.agreementErrorShown());
    }

    void linksOpenTheirPagesWhateverTheBox()
    {
        Landing l;
        l.viewModel.setAgreementAccepted(false, true);
        l.viewModel.openTerms(QStringLiteral("Terms of Use"));
        l.viewModel.openPrivacy(QStringLiteral("Privacy Policy"));
        QCOMPARE(l.pages, (QStringList{QStringLiteral("Terms of Use /agreement"), QStringLiteral("Privacy Policy /agreement_privacy")}));
        QVERIFY(!l.viewModel.agreementAccepted());
    }
};

VQ_TEST_GUILESS_MAIN(TestLandingViewModel)
#include "tst_landing_view_model.moc"
