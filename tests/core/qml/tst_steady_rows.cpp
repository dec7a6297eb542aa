// The rows a list view shows of a changing list (SteadyRows, under the application's file dialog):
// over a source rebuilt from its first changed row on, as Qt's folder listing is when another
// program changes the folder, the rows that stay keep their place as the same rows, the others
// come and go one by one; while held nothing moves; a source with nothing in common (another
// folder) resets the rows. Every change runs under QAbstractItemModelTester.
#include "qml/dialogs/steady_rows.h"
#include "suite_main.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

using namespace vq;

namespace {

constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kSizeRole = Qt::UserRole + 2;

// A listing of `entries` ("name" or "name:size"), each row keyed by its name.
class Listing : public QStandardItemModel
{
public:
    Listing() { setItemRoleNames({{kNameRole, "fileName"}, {kSizeRole, "fileSize"}}); }

    static QStandardItem *entry(const QString &text)
    {
        auto *item = new QStandardItem;
        const QStringList parts = text.split(u':');
        item->setData(parts.first(), kNameRole);
        item->setData(parts.size() > 1 ? parts.at(1).toInt() : 0, kSizeRole);
        return item;
    }
    // Rebuilt as the folder listing rebuilds: every row from the first that differs removed, then
    // the new rows from there inserted.
    void rebuild(const QStringList &entries)
    {
        int first = 0;
        while (first < rowCount() && first < entries.size() && names().at(first) == entries.at(first).section(u':', 0, 0)
               && item(first)->data(kSizeRole).toInt() == entries.at(first).section(u':', 1, 1).toInt()) {
            ++first;
        }
        if (first < rowCount()) {
            removeRows(first, rowCount() - first);
        }
        for (int i = first; i < entries.size(); ++i) {
            appendRow(entry(entries.at(i)));
        }
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < rowCount(); ++i) {
            out << item(i)->data(kNameRole).toString();
        }
        return out;
    }
    // Each row as "name:size".
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < rowCount(); ++i) {
            out << item(i)->data(kNameRole).toString() + u':' + item(i)->data(kSizeRole).toString();
        }
        return out;
    }
};

QStringList shownNames(const SteadyRows &rows)
{
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        out << rows.data(rows.index(i), kNameRole).toString();
    }
    return out;
}

// Each row shown as "name:size".
QStringList shownEntries(const SteadyRows &rows)
{
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i) {
        out << rows.data(rows.index(i), kNameRole).toString() + u':' + rows.data(rows.index(i), kSizeRole).toString();
    }
    return out;
}

// A folder's listing and the rows shown over it, keyed by file name, checked as a model throughout.
struct Shown {
    explicit Shown(const QStringList &names)
    {
        listing.rebuild(names);
        rows.setKeyRole(QStringLiteral("fileName"));
        rows.setSource(&listing);
    }
    Listing listing;
    SteadyRows rows;
    QAbstractItemModelTester tester{&rows, QAbstractItemModelTester::FailureReportingMode::QtTest};
};

} // namespace

class TestSteadyRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The source rebuilt to each `after` (from `before`): the rows shown follow it, a row that
    // stays is never removed (a persistent index on it follows it to its new place) and the
    // source's rebuild reaches the view as the fewest single-row changes.
    void followsTheSourceRowByRow_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("moved");
        const QStringList folder{QStringLiteral("旧简历"), QStringLiteral("作品集.pdf:9"), QStringLiteral("简历.pdf:9")};
        QTest::newRow("an entry before every row") << folder << (QStringList{QStringLiteral("0 下载")} + folder) << 1 << 0 << 0 << 0;
        QTest::newRow("an entry among them")
            << folder << QStringList{QStringLiteral("旧简历"), QStringLiteral("作品集.pdf:9"), QStringLiteral("报告.pdf:3"), QStringLiteral("简历.pdf:9")} << 1 << 0 << 0
            << 0;
        QTest::newRow("the first entry gone") << folder << folder.mid(1) << 0 << 1 << 0 << 0;
        QTest::newRow("a file grown") << folder << QStringList{QStringLiteral("旧简历"), QStringLiteral("作品集.pdf:4096"), QStringLiteral("简历.pdf:9")}
                                      << 0 << 0 << 1 << 0;
        QTest::newRow("one gone, one come")
            << folder << QStringList{QStringLiteral("0 下载"), QStringLiteral("旧简历"), QStringLiteral("简历.pdf:9")} << 1 << 1 << 0 << 0;
        // Sorted otherwise (the listing's order changed): rows move, none is made anew.
        QTest::newRow("two entries trade places")
            << folder << QStringList{QStringLiteral("作品集.pdf:9"), QStringLiteral("旧简历"), QStringLiteral("简历.pdf:9")} << 0 << 0 << 0 << 1;
        QTest::newRow("the last entry first")
            << folder << QStringList{QStringLiteral("简历.pdf:9"), QStringLiteral("旧简历"), QStringLiteral("作品集.pdf:9")} << 0 << 0 << 0 << 1;
    }
    void followsTheSourceRowByRow()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, changed);
        QFETCH(int, moved);
        Shown shown(before);
        Listing &listing = shown.listing;
        SteadyRows &rows = shown.rows;
        QTRY_COMPARE(shownNames(rows), listing.names());
        QCOMPARE(rows.roleNames().value(kSizeRole), QByteArray("fileSize"));
        // The rows that stay in the folder, held by persistent indexes.
        QStringList afterNames;
        for (const QString &entry : std::as_const(after)) {
            afterNames << entry.section(u':', 0, 0);
        }
        QList<QPersistentModelIndex> kept;
        QStringList keptNames;
        for (int i = 0; i < rows.rowCount(); ++i) {
            if (afterNames.contains(shownNames(rows).at(i))) {
                kept << QPersistentModelIndex(rows.index(i));
                keptNames << shownNames(rows).at(i);
            }
        }
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&rows, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
        QSignalSpy moves(&rows, &QAbstractItemModel::rowsMoved);

        listing.rebuild(after);
        QTRY_COMPARE(shownEntries(rows), listing.entries());
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserts.size(), inserted);
        QCOMPARE(removals.size(), removed);
        QCOMPARE(changes.size(), changed);
        QCOMPARE(moves.size(), moved);
        for (int i = 0; i < kept.size(); ++i) {
            QVERIFY2(kept.at(i).isValid(), qPrintable(keptNames.at(i)));
            QCOMPARE(kept.at(i).data(kNameRole).toString(), keptNames.at(i));
        }
        QCOMPARE(rows.count(), listing.rowCount());
    }

    // While held (a row pressed) nothing moves, however the source changes; let go, the rows
    // follow it.
    void heldRowsWaitForTheRelease()
    {
        Shown shown({QStringLiteral("作品"), QStringLiteral("旧简历")});
        Listing &listing = shown.listing;
        SteadyRows &rows = shown.rows;
        QTRY_COMPARE(rows.count(), 2);
        rows.setHeld(true);
        QSignalSpy counts(&rows, &SteadyRows::countChanged);
        listing.rebuild({QStringLiteral("0 下载"), QStringLiteral("作品"), QStringLiteral("旧简历")});
        // The source's change has been told (the rows follow it from the event loop).
        QCoreApplication::processEvents();
        QCOMPARE(shownNames(rows), (QStringList{QStringLiteral("作品"), QStringLiteral("旧简历")}));
        QCOMPARE(counts.size(), 0);
        rows.setHeld(false);
        QCOMPARE(shownNames(rows), listing.names());
        QCOMPARE(counts.size(), 1);
    }

    // A source with no row in common with those shown (another folder opened) resets the rows.
    void anotherFolderResetsTheRows()
    {
        Shown shown({QStringLiteral("作品"), QStringLiteral("旧简历")});
        Listing &listing = shown.listing;
        SteadyRows &rows = shown.rows;
        QTRY_COMPARE(rows.count(), 2);
        QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&rows, &SteadyRows::countChanged);
        listing.rebuild({QStringLiteral("2023.docx")});
        QTRY_COMPARE(shownNames(rows), QStringList{QStringLiteral("2023.docx")});
        QCOMPARE(resets.size(), 1);
        // The count a view's "nothing here" line reads follows.
        QCOMPARE(counts.size(), 1);
        QCOMPARE(rows.count(), 1);
    }

    // Setting what is set already tells no one (a binding re-evaluated with the same value).
    void anUnchangedSettingIsNoChange()
    {
        SteadyRows rows;
        rows.setKeyRole(QStringLiteral("fileName"));
        rows.setHeld(true);
        QSignalSpy keys(&rows, &SteadyRows::keyRoleChanged);
        QSignalSpy holds(&rows, &SteadyRows::heldChanged);
        rows.setKeyRole(QStringLiteral("fileName"));
        rows.setHeld(true);
        QCOMPARE(keys.size(), 0);
        QCOMPARE(holds.size(), 0);
    }
};

VQ_TEST_MAIN(TestSteadyRows)
#include "tst_steady_rows.moc"
