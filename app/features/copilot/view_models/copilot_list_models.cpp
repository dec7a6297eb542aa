#include "copilot_list_models.h"

namespace vq {

int CopilotAnswerInstructionListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CopilotAnswerInstructionListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const InterviewAnswerInstruction &row = m_rows.at(index.row());
    switch (role) {
    case InstructionIdRole: return row.id();
    case NameRole: return row.name();
    case DescriptionRole: return row.description();
    case SelectedRole: return m_selectedId && *m_selectedId == row.id();
    default: return {};
    }
}

QHash<int, QByteArray> CopilotAnswerInstructionListModel::roleNames() const
{
    return {{InstructionIdRole, "instructionId"}, {NameRole, "name"}, {DescriptionRole, "description"}, {SelectedRole, "selected"}};
}

void CopilotAnswerInstructionListModel::setState(
    const QList<InterviewAnswerInstruction> &instructions, const std::optional<QString> &selectedId)
{
    if (instructions != m_rows) {
        beginResetModel();
        m_rows = instructions;
        m_selectedId = selectedId;
        endResetModel();
        return;
    }
    if (selectedId != m_selectedId) {
        m_selectedId = selectedId;
        if (!m_rows.isEmpty()) {
            Q_EMIT dataChanged(index(0), index(static_cast<int>(m_rows.size()) - 1), {SelectedRole});
        }
    }
}

CopilotEdgeNodeListModel::CopilotEdgeNodeListModel(LatencyLookup latency, SelectionTest selected, QObject *parent)
    : QAbstractListModel(parent)
    , m_latency(std::move(latency))
    , m_selected(std::move(selected))
{
}

int CopilotEdgeNodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_nodes.size());
}

QVariant CopilotEdgeNodeListModel::data(const QModelIndex &index, int role) const
{
    Q_ASSERT(checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid));
    const InterviewEdgeNode &node = m_nodes.at(index.row());
    switch (role) {
    case NodeIdRole: return node.id;
    case RegionRole: return node.region;
    case AvailableRole: return node.healthy && node.ready;
    case LatencyPhaseRole: return static_cast<int>(m_latency(node).phase);
    case LatencyMsRole: {
        const InterviewEdgeLatency latency = m_latency(node);
        return latency.latencyMs ? static_cast<int>(*latency.latencyMs) : -1;
    }
    case SelectedRole: return m_selected(node);
    default: return {};
    }
}

QHash<int, QByteArray> CopilotEdgeNodeListModel::roleNames() const
{
    return {{NodeIdRole, "nodeId"}, {RegionRole, "region"}, {AvailableRole, "available"}, {LatencyPhaseRole, "latencyPhase"},
        {LatencyMsRole, "latencyMs"}, {SelectedRole, "selected"}};
}

void CopilotEdgeNodeListModel::setNodes(const QList<InterviewEdgeNode> &nodes)
{
    beginResetModel();
    m_nodes = nodes;
    endResetModel();
}

void CopilotEdgeNodeListModel::refreshDerived()
{
    if (!m_nodes.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_nodes.size()) - 1), {LatencyPhaseRole, LatencyMsRole, SelectedRole});
    }
}

} // namespace vq
