// The edge nodes of the copilot view model: the list, their latency and the user's choice.
#include "copilot_view_model.h"

#include "copilot/data/copilot_latency_probe.h"

#include "utils/detached_task.h"
#include "utils/guarded.h"

#include <QSet>

#include <cmath>

namespace vq {

std::optional<InterviewEdgeNode> CopilotViewModel::selectedInterviewEdgeNode() const
{
    if (!m_settings.selectedEdgeNodeId) {
        return std::nullopt;
    }
    for (const InterviewEdgeNode &node : m_edgeNodes) {
        if (node.id == *m_settings.selectedEdgeNodeId && std::optional<QString>(node.region) == m_settings.selectedEdgeRegion) {
            return node;
        }
    }
    return std::nullopt;
}

bool CopilotViewModel::isSelectedInterviewEdgeNodeAvailable() const
{
    if (!m_settings.selectedEdgeNodeId) {
        return true;
    }
    const auto node = selectedInterviewEdgeNode();
    return node && node->healthy && node->ready;
}

InterviewEdgeLatency CopilotViewModel::interviewEdgeLatencyForNode(const InterviewEdgeNode &node) const
{
    return m_edgeLatencies.value(EdgeKey{node.id, node.region});
}

QCoro::Task<Result<QList<InterviewEdgeNode>>> CopilotViewModel::reloadInterviewEdgeNodes()
{
    using R = Result<QList<InterviewEdgeNode>>;
    if (m_disposed) {
        co_return R::ok(m_edgeNodes);
    }
    const int generation = ++m_edgeListGeneration;
    m_isLoadingEdgeNodes = true;
    m_edgeNodesError = nullptr;
    notify();
    R result = R::error(std::exception_ptr());
    try {
        result = co_await guarded(this, m_repository.listInterviewEdgeNodes());
    } catch (const std::exception &error) {
        result = R::error(Exception(QString::fromUtf8(error.what())));
    }
    if (m_disposed || generation != m_edgeListGeneration) {
        co_return result;
    }
    if (result.isOk()) {
        m_edgeNodes = result.value();
        if (m_settings.selectedEdgeNodeId && !languageSelectionFrozen()) {
            for (const InterviewEdgeNode &node : std::as_const(m_edgeNodes)) {
                if (node.id == *m_settings.selectedEdgeNodeId) {
                    if (std::optional<QString>(node.region) != m_settings.selectedEdgeRegion) {
                        replaceSettings({.selectedEdgeRegion = node.region});
                    }
                    break;
                }
            }
        }
        m_edgeNodesModel->setNodes(m_edgeNodes);
    } else {
        m_edgeNodesError = result.error();
    }
    m_isLoadingEdgeNodes = false;
    notify();
    co_return result;
}

std::shared_ptr<InterviewEdgeLatencyProbe> CopilotViewModel::latencyProbe()
{
    if (!m_latencyProbe) {
        m_latencyProbe = m_createLatencyProbe();
    }
    return m_latencyProbe;
}

QCoro::Task<void> CopilotViewModel::measureOne(QUrl url, std::optional<EdgeKey> key, int generation)
{
    InterviewEdgeLatency latency{InterviewEdgeLatencyPhase::measured, std::nullopt};
    try {
        latency.latencyMs = co_await guarded(this, measureLatencyMilliseconds(latencyProbe(), url));
    } catch (const std::exception &) {
        // Unreachable: measured without a latency.
    }
    if (m_disposed || generation != m_edgeLatencyGeneration) {
        co_return;
    }
    if (key) {
        m_edgeLatencies.insert(*key, latency);
    } else {
        m_mainNodeLatency = latency;
    }
    m_edgeNodesModel->refreshDerived();
    notify();
}

QCoro::Task<void> CopilotViewModel::measureInterviewEdgeLatencies()
{
    if (m_disposed) {
        co_return;
    }
    const int generation = ++m_edgeLatencyGeneration;
    QSet<EdgeKey> present;
    QList<std::pair<EdgeKey, QUrl>> targets;
    for (const InterviewEdgeNode &node : std::as_const(m_edgeNodes)) {
        const EdgeKey key{node.id, node.region};
        present.insert(key);
        const QUrl url(node.pingUrl, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
            m_edgeLatencies.insert(key, InterviewEdgeLatency{InterviewEdgeLatencyPhase::measured, std::nullopt});
        } else {
            targets.append({key, url});
        }
    }
    for (auto it = m_edgeLatencies.begin(); it != m_edgeLatencies.end();) {
        it = present.contains(it.key()) ? std::next(it) : m_edgeLatencies.erase(it);
    }
    for (const auto &[key, url] : std::as_const(targets)) {
        m_edgeLatencies.insert(key, InterviewEdgeLatency{InterviewEdgeLatencyPhase::measuring, std::nullopt});
    }
    m_mainNodeLatency = InterviewEdgeLatency{InterviewEdgeLatencyPhase::measuring, std::nullopt};
    m_isMeasuringEdgeLatencies = true;
    m_edgeNodesModel->refreshDerived();
    notify();

    // All at once: each measurement runs to its first wait here, then they finish in any order.
    std::vector<QCoro::Task<void>> measurements;
    measurements.push_back(measureOne(m_mainNodePingUrl, std::nullopt, generation));
    for (const auto &[key, url] : std::as_const(targets)) {
        measurements.push_back(measureOne(url, key, generation));
    }
    for (auto &measurement : measurements) {
        co_await guarded(this, std::move(measurement));
    }
    if (m_disposed || generation != m_edgeLatencyGeneration) {
        co_return;
    }
    m_isMeasuringEdgeLatencies = false;
    notify();
}

bool CopilotViewModel::selectInterviewEdgeNode(const std::optional<std::pair<QString, QString>> &choice)
{
    if (languageSelectionFrozen()) {
        return false;
    }
    if (choice) {
        const InterviewEdgeNode *found = nullptr;
        for (const InterviewEdgeNode &node : std::as_const(m_edgeNodes)) {
            if (node.id == choice->first && node.region == choice->second) {
                found = &node;
                break;
            }
        }
        if (!found || !found->healthy || !found->ready) {
            return false;
        }
        if (m_settings.selectedEdgeNodeId == choice->first && m_settings.selectedEdgeRegion == choice->second) {
            return false;
        }
        replaceSettings({.selectedEdgeNodeId = choice->first, .selectedEdgeRegion = choice->second});
    } else {
        if (!m_settings.selectedEdgeNodeId && !m_settings.selectedEdgeRegion) {
            return false;
        }
        replaceSettings({.selectedEdgeNodeId = absent, .selectedEdgeRegion = absent});
    }
    startDetached(reloadInterviewLanguages(), "copilot language reload");
    m_edgeNodesModel->refreshDerived();
    notify();
    return true;
}

} // namespace vq
