// The materials page's resume import entry over scripted services: the picked file's limits, free
// or paid, the paid-import question and its top-up loop, the import screen's refusals and the
// imported resume.

#include "await_task.h"
#include "suite_main.h"

#include "materials/view_models/resume_import_entry.h"
#include "materials/view_models/resume_import_payment.h"

#include "qml/dialogs/file_open_dialog.h"
#include "utils/exceptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <stdexcept>

using namespace vq;
using namespace vq::test;

Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

class ScriptedFileDialog final : public FileOpenDialog
{
public:
    QCoro::Task<Result<QList<QUrl>>> open(FileOpenRequest request) override
    {
        requests.append(request);
        if (unavailable) {
            co_return Result<QList<QUrl>>::error(FileDialogUnavailableException());
        }
        co_return Result<QList<QUrl>>::ok(answer);
    }
    QList<QUrl> answer;
    // The dialog cannot be shown.
    bool unavailable = false;
    QList<FileOpenRequest> requests;
};

UserProfile profile(std::optional<qint64> free, std::optional<qint64> price, qint64 balance)
{
    UserProfile p;
    p.numImportCv = free;
    p.resumeImportPointPrice = price;
    p.point = balance;
    return p;
}

struct Started {
    QString path;
    ResumeImportPaymentPolicy policy;
    std::optional<qint64> price;
};

struct EntryRig {
    EntryRig()
    {
        ResumeImportEntryServices services;
        services.activate = [this]() -> QCoro::Task<void> {
            ++activations;
            co_return;
        };
        services.activeRequestId = [this] { return active; };
        services.beginImport = [this](const QString &path, ResumeImportPaymentPolicy policy, std::optional<qint64> price) {
            started.append({path, policy, price});
            return QStringLiteral("request-%1").arg(started.size());
        };
        services.files = &files;
        services.profile = [this]() -> QCoro::Task<Result<UserProfile>> {
            ++profileReads;
            if (profiles.empty()) {
                co_return Result<UserProfile>::error(StateException(QStringLiteral("profile refused")));
            }
            std::optional<UserProfile> next = profiles.front();
            if (profiles.size() > 1) {
                profiles.pop_front();
            }
            if (!next) {
                co_return Result<UserProfile>::error(StateException(QStringLiteral("profile refused")));
            }
            co_return Result<UserProfile>::ok(*next);
        };
        services.askPayment = [this](qint64 balance, qint64 price) -> QCoro::Task<std::optional<ResumeImportPaymentChoice>> {
            questions.append({balance, price});
            std::optional<ResumeImportPaymentChoice> choice;
            if (!choices.empty()) {
                choice = choices.front();
                choices.pop_front();
            }
            co_return choice;
        };
        services.paywall = [this]() -> QCoro::Task<bool> {
            ++paywalls;
            if (throwFromPaywall) {
                throw std::runtime_error("付费页打不开");
            }
            co_return bought;
        };
        services.openImport = [this](QString requestId) -> QCoro::Task<ResumeImportScreenResult> {
            opened.append(requestId);
            ResumeImportScreenResult result;
            if (!screenResults.empty()) {
                result = screenResults.front();
                screenResults.pop_front();
            }
            co_return result;
        };
        services.presentImported = [this](UploadedResumeResult result) -> QCoro::Task<void> {
            presented.append(result.requestId);
            co_return;
        };
        services.toast = [this](bool error, const QString &text) { toasts.append((error ? QStringLiteral("error: ") : QStringLiteral("info: ")) + text); };
        services.chinese = [this] { return chinese; };
        entry = std::make_unique<ResumeImportEntry>(std::move(services));
    }

    // A sparse file of `size` bytes named `name`, picked in the dialog.
    QString pick(const QString &name, qint64 size = 1024)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            qFatal("cannot make the test file");
        }
        files.answer = {QUrl::fromLocalFile(path)};
        return path;
    }

    void upload() { QVERIFY(awaitTask(awaiting::asBool(entry->uploadResume()))); }

    QTemporaryDir dir;
    ScriptedFileDialog files;
    std::optional<QString> active;
    std::deque<std::optional<UserProfile>> profiles;
    std::deque<ResumeImportPaymentChoice> choices;
    std::deque<ResumeImportScreenResult> screenResults;
    bool bought = false;
    bool throwFromPaywall = false;
    bool chinese = true;
    int activations = 0;
    int profileReads = 0;
    int paywalls = 0;
    QList<Started> started;
    QList<std::pair<qint64, qint64>> questions;
    QStringList opened;
    QStringList presented;
    QStringList toasts;
    std::unique_ptr<ResumeImportEntry> entry;
};

UploadedResumeResult uploaded(const QString &requestId)
{
    Thread thread;
    thread.id = QStringLiteral("41");
    thread.title = QStringLiteral("导入的简历");
    return {requestId, Resume{}, thread};
}

} // namespace

class TestResumeImportEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void thePaymentQuestion_data()
    {
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("answer");
        QTest::newRow("short") << qint64(29) << true
                               << QStringList{QStringLiteral("导入简历"), QStringLiteral("导入次数已用完，本次导入需 30 砺点"),
                                              QStringLiteral("当前余额：29 砺点"), QStringLiteral("砺点不足"), QStringLiteral("取消")}
                               << QStringLiteral("去充值") << QStringLiteral("topUp");
        QTest::newRow("short, English") << qint64(29) << false
                                        << QStringList{QStringLiteral("Upload resume"),
                                                       QStringLiteral("No imports remaining. This import costs 30 points."),
                                                       QStringLiteral("Current balance: 29 points"), QStringLiteral("Not enough points"),
                                                       QStringLiteral("Cancel")}
                                        << QStringLiteral("Add points") << QStringLiteral("topUp");
        QTest::newRow("exactly enough") << qint64(30) << true
                                        << QStringList{QStringLiteral("导入简历"), QStringLiteral("导入次数已用完，本次导入需 30 砺点"),
                                                       QStringLiteral("当前余额：30 砺点"), QString(), QStringLiteral("取消")}
                                        << QStringLiteral("确认导入") << QStringLiteral("confirm");
        QTest::newRow("no grouping") << qint64(12345) << false
                                     << QStringList{QStringLiteral("Upload resume"),
                                                    QStringLiteral("No imports remaining. This import costs 30 points."),
                                                    QStringLiteral("Current balance: 12345 points"), QString(), QStringLiteral("Cancel")}
                                     << QStringLiteral("Confirm import") << QStringLiteral("confirm");
    }
    void thePaymentQuestion()
    {
        QFETCH(qint64, balance);
        QFETCH(bool, chinese);
        QFETCH(QStringList, lines);
        QFETCH(QString, primary);
        QFETCH(QString, answer);
        const QVariantMap texts = ResumeImportFormat::paymentTexts(balance, 30, chinese);
        QCOMPARE((QStringList{texts.value(QStringLiteral("title")).toString(), texts.value(QStringLiteral("priceLine")).toString(),
                              texts.value(QStringLiteral("balanceLine")).toString(), texts.value(QStringLiteral("shortageLine")).toString(),
                              texts.value(QStringLiteral("cancelLabel")).toString()}),
                 lines);
        QCOMPARE(texts.value(QStringLiteral("primaryLabel")).toString(), primary);
        QCOMPARE(texts.value(QStringLiteral("primaryChoice")).toString(), answer);
        QCOMPARE(resumeImportPaymentChoiceFromText(answer), std::optional(answer == QLatin1String("topUp") ? ResumeImportPaymentChoice::topUp
                                                                                                          : ResumeImportPaymentChoice::confirm));
        QCOMPARE(resumeImportPaymentChoiceFromText(QString()), std::optional<ResumeImportPaymentChoice>());
    }

    void theFileLimits_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("toast");
        const QString zh = QStringLiteral("error: 仅支持上传PDF或者Docx文件，文件大小不超过8MB");
        const QString en = QStringLiteral("error: Only PDF or Docx files are supported, and the file size must be less than 8MB");
        QTest::newRow("8 MiB exactly") << QStringLiteral("cv.pdf") << qint64(8'388'608) << true << QString();
        QTest::newRow("one byte more") << QStringLiteral("cv.pdf") << qint64(8'388'609) << true << zh;
        QTest::newRow("one byte more, English") << QStringLiteral("cv.pdf") << qint64(8'388'609) << false << en;
        QTest::newRow("old Word") << QStringLiteral("cv.doc") << qint64(1024) << true << zh;
        QTest::newRow("upper-case docx") << QStringLiteral("CV.DOCX") << qint64(1024) << true << QString();
        QTest::newRow("pdf in the middle") << QStringLiteral("cv.pdf.exe") << qint64(1024) << true << zh;
    }
    void theFileLimits()
    {
        QFETCH(QString, name);
        QFETCH(qint64, size);
        QFETCH(bool, chinese);
        QFETCH(QString, toast);
        EntryRig rig;
        rig.chinese = chinese;
        rig.profiles = {profile(3, 100, 0)};
        const QString path = rig.pick(name, size);
        rig.upload();
        QCOMPARE(rig.files.requests.size(), 1);
        QCOMPARE(rig.files.requests.first().extensions, (QStringList{QStringLiteral("pdf"), QStringLiteral("docx")}));
        QVERIFY(!rig.files.requests.first().multiple);
        if (toast.isEmpty()) {
            QCOMPARE(rig.toasts, QStringList());
            QCOMPARE(rig.started.size(), 1);
            QCOMPARE(rig.started.first().path, path);
        } else {
            QCOMPARE(rig.toasts, QStringList{toast});
            QCOMPARE(rig.started.size(), 0);
            QCOMPARE(rig.profileReads, 0);
        }
    }

    void cancelledPickDoesNothing()
    {
        EntryRig rig;
        rig.upload();
        QCOMPARE(rig.activations, 1);
        QCOMPARE(rig.profileReads, 0);
        QVERIFY(rig.toasts.isEmpty());
    }

    // A dialog that cannot be shown is no cancel: its text is the error toast, and nothing starts.
    void aDialogThatCannotOpenIsShown()
    {
        EntryRig rig;
        rig.files.unavailable = true;
        rig.upload();
        QCOMPARE(rig.toasts, QStringList{QStringLiteral("error: 无法打开文件选择")});
        QCOMPARE(rig.profileReads, 0);
        QVERIFY(rig.started.isEmpty());
    }

    void freeImports_data()
    {
        QTest::addColumn<std::optional<UserProfile>>("read");
        QTest::newRow("three left") << std::optional(profile(3, 30, 0));
        QTest::newRow("count absent") << std::optional(profile(std::nullopt, std::nullopt, 0));
        QTest::newRow("profile failed") << std::optional<UserProfile>();
    }
    void freeImports()
    {
        QFETCH(std::optional<UserProfile>, read);
        EntryRig rig;
        rig.profiles = {read};
        rig.screenResults = {uploaded(QStringLiteral("request-1"))};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.started.size(), 1);
        QCOMPARE(rig.started.first().policy, ResumeImportPaymentPolicy::quotaOnly);
        QCOMPARE(rig.started.first().price, std::optional<qint64>());
        QVERIFY(rig.questions.isEmpty());
        QCOMPARE(rig.opened, QStringList{QStringLiteral("request-1")});
        QCOMPARE(rig.presented, QStringList{QStringLiteral("request-1")});
        // The figures are read again after a finished import.
        QTRY_COMPARE(rig.profileReads, 2);
    }

    void aRunningImportIsShownInsteadOfASecond()
    {
        EntryRig rig;
        rig.active = QStringLiteral("running");
        rig.screenResults = {ResumeImportCreateRejection{413003}};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QVERIFY(rig.files.requests.isEmpty());
        QCOMPARE(rig.opened, QStringList{QStringLiteral("running")});
        // A refusal of an import not started here leads to nothing.
        QCOMPARE(rig.profileReads, 0);
        QVERIFY(rig.questions.isEmpty());
    }

    void anImportThatBecameActiveDuringTheProfileRead()
    {
        EntryRig rig;
        rig.profiles = {profile(3, 30, 0)};
        rig.pick(QStringLiteral("cv.pdf"));
        QString path = rig.dir.filePath(QStringLiteral("cv.pdf"));
        rig.active = QStringLiteral("elsewhere");
        QVERIFY(awaitTask(awaiting::asBool(rig.entry->startResumeImport(path))));
        QVERIFY(rig.started.isEmpty());
        QCOMPARE(rig.opened, QStringList{QStringLiteral("elsewhere")});
    }

    void thePaidQuestion_data()
    {
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<ResumeImportPaymentChoice>("choice");
        QTest::newRow("enough, confirmed") << qint64(30) << ResumeImportPaymentChoice::confirm;
        QTest::newRow("plenty, confirmed") << qint64(12345) << ResumeImportPaymentChoice::confirm;
    }
    void thePaidQuestion()
    {
        QFETCH(qint64, balance);
        QFETCH(ResumeImportPaymentChoice, choice);
        EntryRig rig;
        rig.profiles = {profile(0, 30, balance)};
        rig.choices = {choice};
        rig.pick(QStringLiteral("cv.docx"));
        rig.upload();
        QCOMPARE(rig.questions, (QList<std::pair<qint64, qint64>>{{balance, 30}}));
        QCOMPARE(rig.started.size(), 1);
        QCOMPARE(rig.started.first().policy, ResumeImportPaymentPolicy::quotaThenPoints);
        QCOMPARE(rig.started.first().price, std::optional<qint64>(30));
        QCOMPARE(rig.opened, QStringList{QStringLiteral("request-1")});
    }

    void noAnswerStartsNothing()
    {
        EntryRig rig;
        rig.profiles = {profile(0, 30, 29)};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.questions.size(), 1);
        QVERIFY(rig.started.isEmpty());
        QCOMPARE(rig.paywalls, 0);
    }

    void anUnknownPrice_data()
    {
        QTest::addColumn<std::optional<qint64>>("price");
        QTest::newRow("absent") << std::optional<qint64>();
        QTest::newRow("zero") << std::optional<qint64>(0);
    }
    void anUnknownPrice()
    {
        QFETCH(std::optional<qint64>, price);
        EntryRig rig;
        rig.profiles = {profile(0, price, 500)};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QVERIFY(rig.questions.isEmpty());
        QVERIFY(rig.started.isEmpty());
        QCOMPARE(rig.toasts, QStringList{QStringLiteral("error: 暂时无法确认导入价格，请稍后重试")});
    }

    void topUpWithoutBuying()
    {
        EntryRig rig;
        rig.profiles = {profile(0, 30, 29)};
        rig.choices = {ResumeImportPaymentChoice::topUp};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.paywalls, 1);
        QCOMPARE(rig.profileReads, 2);
        QCOMPARE(rig.questions.size(), 1);
        QVERIFY(rig.started.isEmpty());
        QVERIFY(rig.toasts.isEmpty());
    }

    void topUpThenAskedAgainWithTheNewBalance()
    {
        EntryRig rig;
        rig.profiles = {profile(0, 30, 29), profile(0, 30, 30)};
        rig.choices = {ResumeImportPaymentChoice::topUp, ResumeImportPaymentChoice::confirm};
        rig.bought = true;
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.questions, (QList<std::pair<qint64, qint64>>{{29, 30}, {30, 30}}));
        QCOMPARE(rig.started.size(), 1);
        QCOMPARE(rig.started.first().policy, ResumeImportPaymentPolicy::quotaThenPoints);
        QCOMPARE(rig.started.first().price, std::optional<qint64>(30));
    }

    void afterBuying_data()
    {
        QTest::addColumn<std::optional<UserProfile>>("fresh");
        QTest::addColumn<bool>("chinese");
        QTest::addColumn<QString>("toast");
        QTest::newRow("still short") << std::optional(profile(0, 30, 29)) << true << QStringLiteral("info: 砺点不足");
        QTest::newRow("still short, English") << std::optional(profile(0, 30, 29)) << false << QStringLiteral("info: Not enough points");
        QTest::newRow("no price") << std::optional(profile(0, std::nullopt, 29)) << true << QStringLiteral("info: 暂时无法确认导入价格，请稍后重试");
        QTest::newRow("profile failed") << std::optional<UserProfile>() << false << QStringLiteral("error: Unable to confirm the import price. Please try again.");
    }
    void afterBuying()
    {
        QFETCH(std::optional<UserProfile>, fresh);
        QFETCH(bool, chinese);
        QFETCH(QString, toast);
        EntryRig rig;
        rig.chinese = chinese;
        rig.profiles = {profile(0, 30, 10), fresh};
        rig.choices = {ResumeImportPaymentChoice::topUp};
        rig.bought = true;
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.questions.size(), 1);
        QVERIFY(rig.started.isEmpty());
        QCOMPARE(rig.toasts, QStringList{toast});
    }

    void theServicesRefusal_data()
    {
        QTest::addColumn<qint64>("code");
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("free imports used up") << qint64(413003) << QStringList();
        QTest::newRow("points short") << qint64(413004) << QStringList();
        QTest::newRow("price changed") << qint64(413005) << QStringList{QStringLiteral("info: 导入价格已更新，请重新确认")};
    }
    void theServicesRefusal()
    {
        QFETCH(qint64, code);
        QFETCH(QStringList, toasts);
        EntryRig rig;
        // A failed profile read starts a free import; the refusal leads to the question with fresh figures.
        rig.profiles = {std::nullopt, profile(0, 40, 100)};
        rig.screenResults = {ResumeImportCreateRejection{code}};
        rig.choices = {ResumeImportPaymentChoice::confirm};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.toasts, toasts);
        QCOMPARE(rig.questions, (QList<std::pair<qint64, qint64>>{{100, 40}}));
        QCOMPARE(rig.started.size(), 2);
        QCOMPARE(rig.started.at(0).policy, ResumeImportPaymentPolicy::quotaOnly);
        QCOMPARE(rig.started.at(1).policy, ResumeImportPaymentPolicy::quotaThenPoints);
        QCOMPARE(rig.started.at(1).price, std::optional<qint64>(40));
        QCOMPARE(rig.opened, (QStringList{QStringLiteral("request-1"), QStringLiteral("request-2")}));
    }

    void aRefusalWhoseProfileReadFails()
    {
        EntryRig rig;
        rig.profiles = {profile(3, 30, 0), std::nullopt};
        rig.screenResults = {ResumeImportCreateRejection{413005}};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.toasts, (QStringList{QStringLiteral("info: 导入价格已更新，请重新确认"), QStringLiteral("error: 暂时无法确认导入价格，请稍后重试")}));
        QVERIFY(rig.questions.isEmpty());
    }

    void anUnexpectedFailureIsShown()
    {
        EntryRig rig;
        rig.profiles = {profile(0, 30, 1)};
        rig.choices = {ResumeImportPaymentChoice::topUp};
        rig.throwFromPaywall = true;
        rig.pick(QStringLiteral("cv.pdf"));
        rig.upload();
        QCOMPARE(rig.toasts, QStringList{QStringLiteral("error: 付费页打不开")});
    }

    void aClosedPageStopsAfterTheDialog()
    {
        EntryRig rig;
        rig.profiles = {profile(0, 30, 30)};
        rig.choices = {ResumeImportPaymentChoice::confirm};
        rig.pick(QStringLiteral("cv.pdf"));
        rig.entry->markClosed();
        rig.upload();
        QCOMPARE(rig.activations, 1);
        QVERIFY(rig.files.requests.isEmpty());
        QVERIFY(rig.started.isEmpty());
    }
};

VQ_TEST_GUILESS_MAIN(TestResumeImportEntry)
#include "tst_resume_import_entry.moc"
