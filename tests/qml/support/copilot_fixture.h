#pragma once

#include "copilot_test_rig.h"

#include "copilot/jd/interview_jd_selector.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq::test {

// A loaded copilot view model over the copilot fakes, for the settings screens. The knobs script
// the fakes before `start()`; the reads report what reached the session, the store and the fakes.
class CopilotFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vq::CopilotViewModel *viewModel READ viewModel NOTIFY restarted)

public:
    explicit CopilotFixture(QObject *parent = nullptr);
    ~CopilotFixture() override;

    [[nodiscard]] CopilotViewModel *viewModel() const { return m_rig->vm.get(); }

    // Builds the view model and waits for its load.
    Q_INVOKABLE void start();
    // A new view model over the same store, as after a restart of the application.
    Q_INVOKABLE void restart();
    Q_INVOKABLE void runSession();
    // The cloud's catalog is unreachable and nothing is cached.
    Q_INVOKABLE void failLanguages();
    Q_INVOKABLE void failModelTiers();
    // Language catalog requests wait until released.
    Q_INVOKABLE void holdLanguages();
    Q_INVOKABLE void releaseLanguages();
    // Nodes as "id|region|healthy|alive|ready|readinessChecked" (booleans as 0/1).
    Q_INVOKABLE void setEdgeNodes(const QStringList &nodes);
    // Latencies the probe answers, by ping address (the node's id as host); -1: unreachable.
    Q_INVOKABLE void setLatency(const QString &nodeId, int milliseconds);
    Q_INVOKABLE void setMainLatency(int milliseconds);
    // The node's measurement waits until releaseLatencies().
    Q_INVOKABLE void holdLatency(const QString &nodeId);
    Q_INVOKABLE void releaseLatencies();
    // `pages` pages of `perPage` resumes each.
    Q_INVOKABLE void setResumes(int pages, int perPage);
    Q_INVOKABLE void setHotwords(const QStringList &texts);
    // Hotword generation waits until released.
    Q_INVOKABLE void holdGeneration();
    Q_INVOKABLE void releaseGeneration();
    Q_INVOKABLE void selectFirstResume();
    // Adds an answer prompt through the view model (it becomes current when it is the first).
    Q_INVOKABLE void addPrompt(const QString &name, const QString &description);
    // A job-description picker over two pages of analyses (finished ones 11 and 13); `currentId`
    // 0 attaches none.
    Q_INVOKABLE vq::InterviewJdSelector *jdSelector(int currentId);
    // The same over analyses none of which has finished.
    Q_INVOKABLE vq::InterviewJdSelector *unfinishedJdSelector();
    // Holds the analyses' pages back until releaseJd().
    Q_INVOKABLE void holdJd();
    Q_INVOKABLE void releaseJd();
    // While set, every page of the analyses fails.
    Q_INVOKABLE void failJdPages(bool failing);
    // The catalog's Chinese translates into English and Japanese and recommends Japanese.
    Q_INVOKABLE void recommendJapanese();
    // The session's translation target ("" turns translation off), as the translation picker sets it.
    Q_INVOKABLE void setTranslation(const QString &code);
    // Saving hotwords fails; so does generating them.
    Q_INVOKABLE void failHotwordSaves();
    Q_INVOKABLE void failHotwordGeneration();
    // Every later write of this preferences key fails.
    Q_INVOKABLE void failWrites(const QString &key);
    // The edge-node list requests are held until released.
    Q_INVOKABLE void holdEdgeNodes();
    Q_INVOKABLE void releaseEdgeNodes();
    Q_INVOKABLE int edgeNodeCalls() const;

    Q_INVOKABLE int sentSettingsCount() const;
    Q_INVOKABLE QString sentModelTier(int index) const;
    Q_INVOKABLE QVariant sentKnowledgeBase(int index) const;
    Q_INVOKABLE QString sentAnswerInstruction(int index) const;
    Q_INVOKABLE QVariant stored(const QString &key) const;
    Q_INVOKABLE QStringList languageEdgeIds() const;
    Q_INVOKABLE QList<int> resumePages() const;
    Q_INVOKABLE QStringList replacedHotwords() const;
    Q_INVOKABLE int hotwordSaves() const;
    // The view model's translation display mode, by its name.
    Q_INVOKABLE QString showTranslationName() const;

Q_SIGNALS:
    void restarted();

private:
    std::unique_ptr<CopilotRig> m_rig;
    std::unique_ptr<CopilotRig> m_retired;
    Gate m_jdGate;
    bool m_jdFailing = false;
    Gate m_latencyGate;
    std::unique_ptr<JdAnalysisRepository> m_jd;
    std::unique_ptr<JdAnalysisRepository> m_unfinishedJd;
};

} // namespace vq::test
