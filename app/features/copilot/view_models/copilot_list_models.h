#pragma once

#include "interview/domain/interview_answer_instruction.h"
#include "interview/domain/interview_edge_node.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace vq {

// The user's answer prompts in their order, with the chosen one marked.
class CopilotAnswerInstructionListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CopilotViewModel")

public:
    enum Role {
        InstructionIdRole = Qt::UserRole + 1, // QString
        NameRole,                             // QString
        DescriptionRole,                      // QString
        SelectedRole,                         // bool: the prompt in use
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    // A new list resets the model; the same list with another choice changes the marks only.
    void setState(const QList<InterviewAnswerInstruction> &instructions, const std::optional<QString> &selectedId);

private:
    QList<InterviewAnswerInstruction> m_rows;
    std::optional<QString> m_selectedId;
};

// The edge nodes with their measured latency and the choice marked.
class CopilotEdgeNodeListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by CopilotViewModel")

public:
    enum Role {
        NodeIdRole = Qt::UserRole + 1, // QString
        RegionRole,                    // QString
        AvailableRole,                 // bool: healthy and ready
        LatencyPhaseRole,              // int: InterviewEdgeLatencyPhase
        LatencyMsRole,                 // int, -1 when not measured or unreachable
        SelectedRole,                  // bool
    };
    Q_ENUM(Role)

    using LatencyLookup = std::function<InterviewEdgeLatency(const InterviewEdgeNode &)>;
    using SelectionTest = std::function<bool(const InterviewEdgeNode &)>;

    CopilotEdgeNodeListModel(LatencyLookup latency, SelectionTest selected, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void setNodes(const QList<InterviewEdgeNode> &nodes);
    // The latency or the choice changed: every row's derived roles are read again.
    void refreshDerived();

private:
    QList<InterviewEdgeNode> m_nodes;
    LatencyLookup m_latency;
    SelectionTest m_selected;
};

} // namespace vq
