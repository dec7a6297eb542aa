#include "services/service_registry.h"
#include "suite_main.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace vq;

namespace {

QStringList g_events;

struct Store {
    virtual ~Store() { g_events << QStringLiteral("~Store"); }
};
struct FileStore : Store {
    FileStore() { g_events << QStringLiteral("new Store"); }
};
struct Api {
    explicit Api(Store &s)
        : store(s)
    {
        g_events << QStringLiteral("new Api");
    }
    ~Api() { g_events << QStringLiteral("~Api"); }
    Store &store;
};
struct Observable {
    explicit Observable(Api &) { g_events << QStringLiteral("new Observable"); }
    void dispose() { g_events << QStringLiteral("dispose Observable"); }
};
struct Controller {
    void dispose() { g_events << QStringLiteral("dispose Controller"); }
};

void declare(ServiceRegistry &registry)
{
    registry.add<Store>([](ServiceRegistry &) { return std::make_unique<FileStore>(); });
    registry.add<Api>([](ServiceRegistry &r) { return std::make_unique<Api>(r.get<Store>()); });
    registry.add<Observable>([](ServiceRegistry &r) { return std::make_unique<Observable>(r.get<Api>()); },
                             ServiceRegistry::Kind::observable, [](Observable &o) { o.dispose(); });
    registry.add<Controller>([](ServiceRegistry &) { return std::make_unique<Controller>(); },
                             ServiceRegistry::Kind::plainWithDisposal, [](Controller &c) { c.dispose(); });
}

} // namespace

class TestServiceRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { g_events.clear(); }

    void entriesAreCreatedOnceOnFirstReadWithTheirDependencies()
    {
        ServiceRegistry registry;
        declare(registry);
        QVERIFY(g_events.isEmpty());

        auto &first = registry.get<Observable>();
        QCOMPARE(g_events, (QStringList{QStringLiteral("new Store"), QStringLiteral("new Api"), QStringLiteral("new Observable")}));
        QCOMPARE(&registry.get<Observable>(), &first);
        QCOMPARE(&registry.get<Api>().store, &registry.get<Store>());
        QCOMPARE(g_events.size(), 3);
        QVERIFY(!registry.isCreated<Controller>());
    }

    void tearDownDisposesOnlyWhatWasCreatedNewestFirst()
    {
        {
            ServiceRegistry registry;
            declare(registry);
            registry.get<Observable>();
            g_events.clear();
        }
        // The controller was never read: its disposal does not run.
        QCOMPARE(g_events, (QStringList{QStringLiteral("dispose Observable"), QStringLiteral("~Api"), QStringLiteral("~Store")}));

        g_events.clear();
        {
            ServiceRegistry registry;
            declare(registry);
            registry.get<Controller>();
            registry.get<Observable>();
            g_events.clear();
        }
        QCOMPARE(g_events.mid(0, 2), (QStringList{QStringLiteral("dispose Observable"), QStringLiteral("dispose Controller")}));
    }

    // Work that outlives the one who started it holds the services: a registry handed over while
    // held stays whole until the last hold is dropped, and goes from the event loop afterwards,
    // not inside the work that drops the hold. One that nothing holds (a hold dropped before the
    // hand-over counts no more) goes at once.
    void heldRegistryIsTornDownOnceReleased()
    {
        const QStringList tornDown{QStringLiteral("dispose Observable"), QStringLiteral("~Api"), QStringLiteral("~Store")};
        auto registry = std::make_unique<ServiceRegistry>();
        declare(*registry);
        registry->get<Observable>();
        std::shared_ptr<void> first = registry->hold();
        std::shared_ptr<void> second = registry->hold();
        g_events.clear();
        ServiceRegistry::tearDownWhenReleased(std::move(registry));
        QVERIFY(g_events.isEmpty());
        first.reset();
        QCoreApplication::processEvents();
        QVERIFY(g_events.isEmpty());
        second.reset();
        QVERIFY(g_events.isEmpty());
        QTRY_COMPARE(g_events, tornDown);

        g_events.clear();
        auto unheld = std::make_unique<ServiceRegistry>();
        declare(*unheld);
        unheld->get<Observable>();
        unheld->hold().reset();
        g_events.clear();
        ServiceRegistry::tearDownWhenReleased(std::move(unheld));
        QCOMPARE(g_events, tornDown);
    }
};

VQ_TEST_GUILESS_MAIN(TestServiceRegistry)
#include "tst_service_registry.moc"
