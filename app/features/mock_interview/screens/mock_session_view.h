#pragma once

#include "mock_session_presenter.h"

#include "copilot/screens/copilot_session_row_models.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace vq {

class AppTimer;
class Clock;

// What the four session layouts show of a running coordinator: the presenter's rows as stable
// list models, the turn, the question tags, the deadline and the stage's answering time. Rebuilt
// on every change of the coordinator; the microphone level is apart (`inputLevel`), so that level
// events repaint the level bars alone.
class MockSessionView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the live mock-interview screen")
    Q_PROPERTY(vq::CopilotQuestionRowModel *questionRows READ questionRows CONSTANT)
    Q_PROPERTY(vq::CopilotTranscriptRowModel *transcriptRows READ transcriptRows CONSTANT)
    // MockInterviewInputLevel: its `value` is the microphone's RMS level (0 … 1).
    Q_PROPERTY(QObject *inputLevel READ inputLevel CONSTANT)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY presenterChanged)
    // The question rows as QML reads them (CopilotQuestionView::toVariant), oldest first.
    Q_PROPERTY(QVariantList questions READ questions NOTIFY presenterChanged)
    // Question id → {label, accent}; rows without a tag are absent.
    Q_PROPERTY(QVariantMap questionTags READ questionTags NOTIFY presenterChanged)
    Q_PROPERTY(QString transcriptSignature READ transcriptSignature NOTIFY presenterChanged)
    Q_PROPERTY(Turn turn READ turn NOTIFY presenterChanged)
    Q_PROPERTY(QString turnText READ turnText NOTIFY presenterChanged)
    Q_PROPERTY(bool ending READ ending NOTIFY presenterChanged)
    // The interviewer asks (or follows up) a question that has no card yet: the question column's
    // asking row shows.
    Q_PROPERTY(bool interviewerAsking READ interviewerAsking NOTIFY presenterChanged)
    // The newest card still shows the previous question while the interviewer asks the next one
    // (drawn dimmed as waiting).
    Q_PROPERTY(bool followingUp READ followingUp NOTIFY presenterChanged)
    // Invalid until the server has told the session's end.
    Q_PROPERTY(QDateTime deadline READ deadline NOTIFY presenterChanged)
    // While the candidate answers: "已答" time as "m:ss"; empty otherwise.
    Q_PROPERTY(QString answeredText READ answeredText NOTIFY answeringChanged)
    // Fifty seconds of answering or more.
    Q_PROPERTY(bool wrapUp READ wrapUp NOTIFY answeringChanged)
    // "请准备收尾" during wrap-up, else the turn's text.
    Q_PROPERTY(QString stageTitle READ stageTitle NOTIFY answeringChanged)

public:
    enum class Turn { Connecting, Reconnecting, Asking, FollowingUp, YourTurn, Listening, Ending };
    Q_ENUM(Turn)

    // `coordinator` and `clock` must outlive the view.
    MockSessionView(MockInterviewSessionCoordinator &coordinator, Clock &clock, QObject *parent = nullptr);
    ~MockSessionView() override;

    [[nodiscard]] const MockSessionPresenter &presenter() const { return m_presenter; }
    [[nodiscard]] CopilotQuestionRowModel *questionRows() const { return m_questionRows; }
    [[nodiscard]] CopilotTranscriptRowModel *transcriptRows() const { return m_transcriptRows; }
    [[nodiscard]] QObject *inputLevel() const;
    [[nodiscard]] int questionCount() const { return int(m_presenter.questions.size()); }
    [[nodiscard]] QVariantList questions() const { return m_questions; }
    [[nodiscard]] QVariantMap questionTags() const { return m_questionTags; }
    [[nodiscard]] QString transcriptSignature() const;
    [[nodiscard]] Turn turn() const { return Turn(int(m_presenter.turn)); }
    [[nodiscard]] QString turnText() const { return mockTurnText(m_presenter.turn); }
    [[nodiscard]] bool ending() const { return m_presenter.turn == MockTurn::ending; }
    [[nodiscard]] bool interviewerAsking() const { return m_presenter.askingRowShown(); }
    [[nodiscard]] bool followingUp() const { return m_presenter.newestCardIsPrevious(); }
    [[nodiscard]] QDateTime deadline() const;
    [[nodiscard]] QString answeredText() const;
    [[nodiscard]] bool wrapUp() const;
    [[nodiscard]] QString stageTitle() const { return wrapUp() ? QStringLiteral("请准备收尾") : turnText(); }
    // Times the presenter was made (once at the start and once per coordinator change).
    [[nodiscard]] int rebuilds() const { return m_rebuilds; }

    // The top bars' end button: stops the session at once, without asking.
    Q_INVOKABLE void end();

Q_SIGNALS:
    void presenterChanged();
    void answeringChanged();

private:
    void rebuild();
    [[nodiscard]] std::optional<std::chrono::milliseconds> answeringFor() const;

    QPointer<MockInterviewSessionCoordinator> m_coordinator;
    MockSessionPresenter m_presenter;
    // What QML reads of the presenter, converted once per rebuild rather than at every read.
    QVariantList m_questions;
    QVariantMap m_questionTags;
    CopilotQuestionRowModel *m_questionRows;
    CopilotTranscriptRowModel *m_transcriptRows;
    // Ticks once a second while the candidate answers, so that the stage's time advances.
    std::unique_ptr<AppTimer> m_stageTimer;
    int m_rebuilds = 0;
};

// The level displays' arithmetic for QML.
class MockLevels : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The level scaled by 4 into [0, 1].
    Q_INVOKABLE static double fraction(double level) { return mockLevelFraction(level); }
    // A volume bar of `base` px at `level`.
    Q_INVOKABLE static double barHeight(double base, double level) { return mockVolumeBarHeight(base, level); }
};

} // namespace vq
