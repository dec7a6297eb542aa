#include "api_test_rig.h"
#include "suite_main.h"

#include "updates/version/version_api.h"
#include "updates/version/version_repository.h"

#include "in_memory_secure_token_store.h"
#include "storage/shared_preferences_service.h"

#include "fake_cloud_updates.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace vq;
using namespace vq::test;

namespace {

struct VersionRig {
    VersionRig()
        : api(rig.network, QUrl(rig.cloud.url(QStringLiteral("/"))))
        , preferences(rig.preferences, tokens)
        , repository(api, preferences)
    {
    }

    FakeUpdatesCloud &updates() { return rig.cloud.area<FakeUpdatesCloud>(); }
    Result<VersionActivityInfoResponseApiModel> fetch() { return completed(repository.getVersionAndActivityInfo()); }
    void serve(const QJsonObject &document) { updates().setVersionDocument(QJsonDocument(document).toJson()); }
    [[nodiscard]] QStringList storedVersionKeys() const
    {
        QStringList keys;
        for (const char *key : { "APP_LATEST_VERSION", "APP_MIN_VERSION", "APP_LATEST_VERSION_URL" }) {
            keys.append(rig.preferences.values.value(QLatin1String(key)).toString());
        }
        return keys;
    }

    ApiRig rig;
    InMemorySecureTokenStore tokens;
    VersionApiImpl api;
    SharedPreferencesService preferences;
    VersionRepositoryImpl repository;
};

// The default document with the value at `path` ("interview.versions.ios.url") replaced, or
// removed when `value` is undefined.
QJsonObject changed(const QStringList &path, const QJsonValue &value)
{
    const std::function<QJsonValue(QJsonValue, qsizetype)> edit = [&](QJsonValue node, qsizetype depth) -> QJsonValue {
        QJsonObject object = node.toObject();
        if (depth == path.size() - 1) {
            if (value.isUndefined()) {
                object.remove(path[depth]);
            } else {
                object.insert(path[depth], value);
            }
            return object;
        }
        object.insert(path[depth], edit(object.value(path[depth]), depth + 1));
        return object;
    };
    return edit(FakeUpdatesCloud::defaultVersionDocument(), 0).toObject();
}

} // namespace

class TestVersionRepository : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theDocumentIsReadAndItsWindowsEntryStored()
    {
        VersionRig version;
        const Result<VersionActivityInfoResponseApiModel> result = version.fetch();
        QVERIFY2(result.isOk(), qPrintable(result.errorText()));
        QCOMPARE(result.value().toJson(), FakeUpdatesCloud::defaultVersionDocument());
        QCOMPARE(version.storedVersionKeys(),
                 (QStringList { QStringLiteral("1.3.0"), QStringLiteral("1.0.0"), QStringLiteral("https://www.vasterquill.example/windows") }));
        // A plain GET of the root: the fake's route refuses the application's headers.
        const RecordedRequest request = version.rig.cloud.requestsTo("GET", QStringLiteral("/")).value(0);
        QVERIFY(request.violations.isEmpty());
        QVERIFY(!request.hasHeader("authorization"));
    }

    void aDocumentMissingAnyRequiredPartFailsAsAWhole_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QJsonValue>("value");
        const QJsonValue removed(QJsonValue::Undefined);
        QTest::newRow("ios entry without url") << QStringList { "interview", "versions", "ios", "url" } << removed;
        QTest::newRow("min as a number") << QStringList { "interview", "versions", "windows", "min" } << QJsonValue(2);
        QTest::newRow("app zh null") << QStringList { "interview", "notification", "banner", "app", "zh" } << QJsonValue(QJsonValue::Null);
        QTest::newRow("no web banner") << QStringList { "interview", "notification", "banner", "web" } << removed;
        QTest::newRow("no mac entry") << QStringList { "interview", "versions", "mac" } << removed;
        QTest::newRow("versions as a list") << QStringList { "interview", "versions" } << QJsonValue(QJsonArray {});
        QTest::newRow("no product section") << QStringList { "interview" } << removed;
    }

    void aDocumentMissingAnyRequiredPartFailsAsAWhole()
    {
        QFETCH(QStringList, path);
        QFETCH(QJsonValue, value);
        VersionRig version;
        version.rig.preferences.values.insert(QStringLiteral("APP_LATEST_VERSION"), QStringLiteral("earlier"));
        version.serve(changed(path, value));
        const Result<VersionActivityInfoResponseApiModel> result = version.fetch();
        QVERIFY(result.isError());
        QVERIFY(!result.errorAs<ApiError>());
        // The Windows entry is complete, yet nothing is stored from a failed document.
        QCOMPARE(version.storedVersionKeys(), (QStringList { QStringLiteral("earlier"), QString(), QString() }));
    }

    void whatIsNotADocumentIsAnError_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("not JSON") << QByteArray("<html>maintenance</html>") << 200;
        QTest::newRow("a JSON list") << QByteArray("[1, 2]") << 200;
        QTest::newRow("not found") << QByteArray("no such file") << 404;
    }

    void whatIsNotADocumentIsAnError()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        VersionRig version;
        version.updates().setVersionDocument(body, status, "text/plain; charset=utf-8");
        const Result<VersionActivityInfoResponseApiModel> result = version.fetch();
        QVERIFY(result.isError());
        const auto apiError = result.errorAs<ApiError>();
        QCOMPARE(apiError.has_value(), status != 200);
        if (apiError) {
            QCOMPARE(apiError->httpStatusCode(), 404);
            QCOMPARE(apiError->businessCode(), 0);
            QCOMPARE(apiError->response(), QString::fromUtf8(body));
        }
        QVERIFY(version.storedVersionKeys() == QStringList(3));
    }

    void theBodyIsDecodedInItsDeclaredCharacterSet_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("encoded");
        const QString text = QStringLiteral("Café ouvert");
        QTest::newRow("Latin-1") << QByteArray("application/json; charset=ISO-8859-1") << text.toLatin1();
        QTest::newRow("UTF-8") << QByteArray("application/json; charset=utf-8") << text.toUtf8();
        QTest::newRow("no character set") << QByteArray("application/json") << text.toUtf8();
    }

    void theBodyIsDecodedInItsDeclaredCharacterSet()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, encoded);
        VersionRig version;
        QByteArray body = QJsonDocument(changed({ "interview", "notification", "banner", "app", "en" }, QStringLiteral("@@"))).toJson();
        body.replace("@@", encoded);
        version.updates().setVersionDocument(body, 200, contentType);
        const Result<VersionActivityInfoResponseApiModel> result = version.fetch();
        QVERIFY2(result.isOk(), qPrintable(result.errorText()));
        QCOMPARE(result.value().interview.notification.banner.app.en, QStringLiteral("Café ouvert"));
    }

    void aFailedStoreDoesNotChangeTheResult()
    {
        VersionRig version;
        version.rig.preferences.failWrites = true;
        QVERIFY(version.fetch().isOk());
    }

    void theNoticeFollowsTheLanguage_data()
    {
        QTest::addColumn<QString>("zh");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("notice");
        QTest::newRow("Chinese") << QStringLiteral("新版本") << QStringLiteral("New") << QStringLiteral("zh") << QStringLiteral("新版本");
        QTest::newRow("English") << QStringLiteral("新版本") << QStringLiteral("New") << QStringLiteral("en") << QStringLiteral("New");
        QTest::newRow("another language") << QStringLiteral("新版本") << QStringLiteral("New") << QStringLiteral("fr") << QStringLiteral("New");
        QTest::newRow("language unknown") << QStringLiteral("新版本") << QStringLiteral("New") << QString() << QStringLiteral("New");
        QTest::newRow("empty Chinese text, Chinese user") << QString() << QStringLiteral("New") << QStringLiteral("zh") << QString();
        QTest::newRow("empty Chinese text, English user") << QString() << QStringLiteral("New") << QStringLiteral("en") << QStringLiteral("New");
    }

    void theNoticeFollowsTheLanguage()
    {
        QFETCH(QString, zh);
        QFETCH(QString, en);
        QFETCH(QString, language);
        QFETCH(QString, notice);
        VersionActivityInfoResponseApiModel document;
        document.interview.notification.banner.app = { en, zh };
        document.interview.notification.banner.web = { QStringLiteral("web en"), QStringLiteral("web zh") };
        QCOMPARE(versionNoticeText(Result<VersionActivityInfoResponseApiModel>::ok(document), language), notice);
        QCOMPARE(versionNoticeText(Result<VersionActivityInfoResponseApiModel>::error(Exception(QStringLiteral("offline"))), language), QString());
    }

    void recordsCompareAndHashByEveryField()
    {
        const VersionActivityInfoResponseApiModel document = VersionActivityInfoResponseApiModel::fromJson(FakeUpdatesCloud::defaultVersionDocument());
        VersionActivityInfoResponseApiModel other = VersionActivityInfoResponseApiModel::fromJson(document.toJson());
        QCOMPARE(other, document);
        QCOMPARE(qHash(other), qHash(document));
        other.interview.versions.ios.url = QStringLiteral("https://elsewhere");
        QVERIFY(other != document);
        QVERIFY(qHash(other) != qHash(document));
        QCOMPARE(document.interview.versions.windows.toString(),
                 QStringLiteral("VersionDetailApiModel(min: 1.0.0, latest: 1.3.0, url: https://www.vasterquill.example/windows)"));
        QVERIFY(document.toString().startsWith(QStringLiteral("VersionActivityInfoResponseApiModel(interview: ActivityProductInfoApiModel(notification: NotificationApiModel(banner: BannerApiModel(web: LanguageContentApiModel(en: ")));
    }
};

VQ_TEST_GUILESS_MAIN(TestVersionRepository)
#include "tst_version_repository.moc"
