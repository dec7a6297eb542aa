#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace vq {

class PreferencesStore;
class ResumeImportAccountScopeProvider;
class SerialTaskQueue;

// How the next interview hears the conversation: `advanced` listens to the computer's playback
// and the microphone apart (double stream); `automatic` uses one microphone (single stream).
enum class HomeInterviewMode { advanced, automatic };
// Where the answers of a desktop interview are read.
enum class DesktopAnswerSurface { thisComputer, phone };

[[nodiscard]] QString homeInterviewModeName(HomeInterviewMode mode);
[[nodiscard]] std::optional<HomeInterviewMode> homeInterviewModeFromName(const QString &name);
[[nodiscard]] QString desktopAnswerSurfaceName(DesktopAnswerSurface surface);
[[nodiscard]] std::optional<DesktopAnswerSurface> desktopAnswerSurfaceFromName(const QString &name);

// The processing region the user picked last time.
struct InterviewEdgeChoice {
    QString nodeId;
    std::optional<QString> region;
    friend bool operator==(const InterviewEdgeChoice &, const InterviewEdgeChoice &) = default;
};

// What Home remembers between runs. Failures of the underlying store never reach the caller.
class InterviewHomePrefsStore
{
public:
    virtual ~InterviewHomePrefsStore() = default;

    virtual QCoro::Task<std::optional<HomeInterviewMode>> readMode() = 0;
    virtual QCoro::Task<void> writeMode(HomeInterviewMode mode) = 0;
    virtual QCoro::Task<std::optional<DesktopAnswerSurface>> readAnswerSurface() = 0;
    virtual QCoro::Task<void> writeAnswerSurface(DesktopAnswerSurface surface) = 0;
    virtual QCoro::Task<std::optional<InterviewEdgeChoice>> readEdgeChoice() = 0;
    virtual QCoro::Task<void> writeEdgeChoice(std::optional<InterviewEdgeChoice> choice) = 0;
    virtual QCoro::Task<std::optional<QString>> readResumeId() = 0;
    virtual QCoro::Task<void> writeResumeId(std::optional<QString> id) = 0;
    virtual QCoro::Task<bool> readSoundChecked(HomeInterviewMode mode) = 0;
    virtual QCoro::Task<void> writeSoundChecked(HomeInterviewMode mode) = 0;
};

// Keeps Home's choices in the preferences store: mode, answer surface and region for the
// installation, the resume per account, the passed sound check per mode.
//
// Writes of one key run one after another in the order they were asked for: the resume key needs
// the account scope first (an asynchronous look-up), and without that order an earlier choice whose
// look-up finished late would overwrite the newer one.
class SharedPreferencesInterviewHomePrefsStore final : public InterviewHomePrefsStore
{
public:
    static inline const QString modeKey = QStringLiteral("INTERVIEW_HOME_MODE_V1");
    static inline const QString answerSurfaceKey = QStringLiteral("INTERVIEW_HOME_ANSWER_SURFACE_V1");
    static inline const QString edgeKey = QStringLiteral("INTERVIEW_HOME_EDGE_V1");
    static inline const QString resumeKeyPrefix = QStringLiteral("INTERVIEW_HOME_RESUME_V1_");
    static inline const QString soundCheckedKeyPrefix = QStringLiteral("INTERVIEW_HOME_SOUND_CHECKED_V1_");

    SharedPreferencesInterviewHomePrefsStore(PreferencesStore &store, ResumeImportAccountScopeProvider &accountScope);
    ~SharedPreferencesInterviewHomePrefsStore() override;

    QCoro::Task<std::optional<HomeInterviewMode>> readMode() override;
    QCoro::Task<void> writeMode(HomeInterviewMode mode) override;
    QCoro::Task<std::optional<DesktopAnswerSurface>> readAnswerSurface() override;
    QCoro::Task<void> writeAnswerSurface(DesktopAnswerSurface surface) override;
    QCoro::Task<std::optional<InterviewEdgeChoice>> readEdgeChoice() override;
    QCoro::Task<void> writeEdgeChoice(std::optional<InterviewEdgeChoice> choice) override;
    QCoro::Task<std::optional<QString>> readResumeId() override;
    QCoro::Task<void> writeResumeId(std::optional<QString> id) override;
    QCoro::Task<bool> readSoundChecked(HomeInterviewMode mode) override;
    QCoro::Task<void> writeSoundChecked(HomeInterviewMode mode) override;

    // The edge record's stored text, and the choice it holds (none for anything malformed).
    static QString encodeEdgeChoice(const InterviewEdgeChoice &choice);
    static std::optional<InterviewEdgeChoice> decodeEdgeChoice(const QString &text);

private:
    std::optional<QString> getString(const QString &key);
    void setString(const QString &key, const std::optional<QString> &value);
    QCoro::Task<std::optional<QString>> accountKey();
    // Runs `write` after every earlier write queued under `slot` (the resume id's, which waits for
    // the account first).
    QCoro::Task<void> serialised(QString slot, std::function<QCoro::Task<void>()> write);
    QCoro::Task<void> writeResumeIdNow(std::optional<QString> id);

    PreferencesStore &m_store;
    ResumeImportAccountScopeProvider &m_accountScope;
    QHash<QString, std::shared_ptr<SerialTaskQueue>> m_queues;
};

} // namespace vq
