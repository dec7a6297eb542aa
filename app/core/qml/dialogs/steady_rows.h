#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace vq {

// The rows of a list model as a view shows them while the list changes under it: a row that stays
// in the source stays the same row here (a view keeps its item), rows that come and go are
// inserted and removed one by one, and a row whose values change is updated in place, where the
// source itself may rebuild everything from the first changed row on (Qt's FolderListModel does,
// whenever another program changes the folder). While `held` (a row is pressed) nothing moves:
// the changes wait until it is let go, so a row never moves under the pointer between a press and
// its release. A source whose rows share none with the rows shown (another folder) resets the
// rows at once.
//
// Rows are told apart by the value of `keyRole`; the roles are the source's, each value a copy
// taken when the rows follow the source.
class SteadyRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QAbstractItemModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString keyRole READ keyRole WRITE setKeyRole NOTIFY keyRoleChanged)
    Q_PROPERTY(bool held READ held WRITE setHeld NOTIFY heldChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    [[nodiscard]] const QString &keyRole() const { return m_keyRole; }
    void setKeyRole(const QString &role);
    [[nodiscard]] bool held() const { return m_held; }
    void setHeld(bool held);
    [[nodiscard]] int count() const { return int(m_rows.size()); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sourceChanged();
    void keyRoleChanged();
    void heldChanged();
    void countChanged();

private:
    struct Row {
        QString key;
        QHash<int, QVariant> values;
    };

    // Follows the source once control returns to the event loop: a source tells of one change in
    // several steps (rows removed, then inserted), read together.
    void scheduleFollow();
    // Brings the rows to the source's, unless held.
    void follow();
    [[nodiscard]] QList<Row> sourceRows() const;
    [[nodiscard]] int keyRoleId() const;

    QPointer<QAbstractItemModel> m_source;
    QList<QMetaObject::Connection> m_connections;
    QString m_keyRole;
    bool m_held = false;
    // A change of the source is waiting: scheduled, or come while held.
    bool m_pending = false;
    bool m_scheduled = false;
    QHash<int, QByteArray> m_roles;
    QList<Row> m_rows;
};

} // namespace vq
