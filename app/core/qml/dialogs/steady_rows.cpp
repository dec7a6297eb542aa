#include "steady_rows.h"

#include <QSet>

#include <algorithm>

namespace vq {

void SteadyRows::setSource(QAbstractItemModel *source)
{
    if (m_source == source) {
        return;
    }
    for (const QMetaObject::Connection &connection : std::as_const(m_connections)) {
        disconnect(connection);
    }
    m_connections.clear();
    m_source = source;
    if (m_source) {
        const auto changed = [this] { scheduleFollow(); };
        m_connections = {
            connect(m_source, &QAbstractItemModel::modelReset, this, changed),
            connect(m_source, &QAbstractItemModel::rowsInserted, this, changed),
            connect(m_source, &QAbstractItemModel::rowsRemoved, this, changed),
            connect(m_source, &QAbstractItemModel::rowsMoved, this, changed),
            connect(m_source, &QAbstractItemModel::dataChanged, this, changed),
            connect(m_source, &QAbstractItemModel::layoutChanged, this, changed),
            connect(m_source, &QObject::destroyed, this, changed),
        };
    }
    Q_EMIT sourceChanged();
    scheduleFollow();
}

void SteadyRows::setKeyRole(const QString &role)
{
    if (m_keyRole == role) {
        return;
    }
    m_keyRole = role;
    Q_EMIT keyRoleChanged();
    scheduleFollow();
}

void SteadyRows::setHeld(bool held)
{
    if (m_held == held) {
        return;
    }
    m_held = held;
    Q_EMIT heldChanged();
    // Let go: what changed meanwhile shows now.
    if (!m_held) {
        follow();
    }
}

int SteadyRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SteadyRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    return m_rows.at(index.row()).values.value(role);
}

QHash<int, QByteArray> SteadyRows::roleNames() const
{
    return m_roles;
}

void SteadyRows::scheduleFollow()
{
    m_pending = true;
    if (m_scheduled) {
        return;
    }
    m_scheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_scheduled = false;
            follow();
        },
        Qt::QueuedConnection);
}

int SteadyRows::keyRoleId() const
{
    return m_roles.key(m_keyRole.toUtf8(), -1);
}

QList<SteadyRows::Row> SteadyRows::sourceRows() const
{
    QList<Row> rows;
    if (!m_source) {
        return rows;
    }
    const int keyRole = keyRoleId();
    const int count = m_source->rowCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QModelIndex index = m_source->index(i, 0);
        Row row;
        for (auto role = m_roles.cbegin(); role != m_roles.cend(); ++role) {
            row.values.insert(role.key(), m_source->data(index, role.key()));
        }
        row.key = keyRole >= 0 ? row.values.value(keyRole).toString() : QString::number(i);
        rows.append(row);
    }
    return rows;
}

void SteadyRows::follow()
{
    if (!m_pending) {
        return;
    }
    if (m_held) {
        return;
    }
    m_pending = false;
    const int countBefore = int(m_rows.size());
    const QHash<int, QByteArray> roles = m_source ? m_source->roleNames() : QHash<int, QByteArray>();
    QList<Row> target;
    bool shared = false;
    if (roles == m_roles) {
        target = sourceRows();
        QSet<QString> shownKeys;
        for (const Row &row : std::as_const(m_rows)) {
            shownKeys.insert(row.key);
        }
        shared = std::any_of(target.cbegin(), target.cend(), [&shownKeys](const Row &row) { return shownKeys.contains(row.key); });
    }
    // Other roles, or nothing in common with what is shown (another folder): all anew.
    if (!shared) {
        beginResetModel();
        m_roles = roles;
        m_rows = sourceRows();
        endResetModel();
        if (int(m_rows.size()) != countBefore) {
            Q_EMIT countChanged();
        }
        return;
    }
    // The rows that went, from the last, so that the indexes before them hold.
    QSet<QString> targetKeys;
    for (const Row &row : std::as_const(target)) {
        targetKeys.insert(row.key);
    }
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (!targetKeys.contains(m_rows.at(i).key)) {
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
    }
    // Then in the source's order: a row in its place is updated, one further down moves up, a
    // new one comes in.
    for (int i = 0; i < target.size(); ++i) {
        const Row &wanted = target.at(i);
        if (i < m_rows.size() && m_rows.at(i).key == wanted.key) {
            if (m_rows.at(i).values != wanted.values) {
                m_rows[i].values = wanted.values;
                Q_EMIT dataChanged(index(i), index(i));
            }
            continue;
        }
        int at = -1;
        for (int j = i + 1; j < m_rows.size(); ++j) {
            if (m_rows.at(j).key == wanted.key) {
                at = j;
                break;
            }
        }
        if (at >= 0) {
            beginMoveRows({}, at, at, {}, i);
            m_rows.move(at, i);
            endMoveRows();
            if (m_rows.at(i).values != wanted.values) {
                m_rows[i].values = wanted.values;
                Q_EMIT dataChanged(index(i), index(i));
            }
        } else {
            beginInsertRows({}, i, i);
            m_rows.insert(i, wanted);
            endInsertRows();
        }
    }
    if (int(m_rows.size()) != countBefore) {
        Q_EMIT countChanged();
    }
}

} // namespace vq
