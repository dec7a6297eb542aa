#include "suite_main.h"
#include "utils/err.h"
#include "utils/result.h"

#include <QTest>

using namespace vq;

class TestResult : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textForms()
    {
        QCOMPARE(Result<QString>::ok(QStringLiteral("x")).toString(), QStringLiteral("Result<String>.ok(x)"));
        QCOMPARE(Result<void>::ok().toString(), QStringLiteral("Result<void>.ok(null)"));
        QCOMPARE(Result<std::optional<QString>>::ok(std::nullopt).toString(), QStringLiteral("Result<String?>.ok(null)"));
        QCOMPARE(Result<int>::error(FormatException(QStringLiteral("bad"))).toString(),
                 QStringLiteral("Result<int>.error(FormatException: bad)"));
    }

    void errorKeepsItsType()
    {
        const auto result = Result<int>::error(FormatException(QStringLiteral("bad"), QStringLiteral("src")));
        QVERIFY(result.isError());
        const auto format = result.errorAs<FormatException>();
        QVERIFY(format.has_value());
        QCOMPARE(format->source(), QStringLiteral("src"));
        // A base class matches too; an unrelated one does not.
        QVERIFY(result.errorAs<Exception>().has_value());
        QVERIFY(!result.errorAs<StateException>().has_value());
        QVERIFY_THROWS_EXCEPTION(FormatException, result.valueOrThrow());
    }

    void catchingResultWrapsOnlyExceptions()
    {
        const auto caught = catchingResult<int>([]() -> int { throw StateException(QStringLiteral("no")); });
        QCOMPARE(caught.errorText(), QStringLiteral("Bad state: no"));
        const auto fine = catchingResult<int>([] { return 4; });
        QCOMPARE(fine.value(), 4);
        // Programming errors are not wrapped.
        QVERIFY_THROWS_EXCEPTION(int, catchingResult<int>([]() -> int { throw 7; }));
    }

    void errValue()
    {
        const Err a{407002, std::nullopt};
        const Err b{407002, std::nullopt};
        QCOMPARE(a.toString(), QStringLiteral("Err(code: 407002, message: null)"));
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        QVERIFY(a != (Err{407002, QStringLiteral("余额不足")}));
        QCOMPARE(a.toJson().value(QStringLiteral("message")).type(), QJsonValue::Null);
    }
};

VQ_TEST_GUILESS_MAIN(TestResult)
#include "tst_result.moc"
