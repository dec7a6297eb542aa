#pragma once

#include "copilot/view_models/copilot_view_model.h"
#include "utils/guarded.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace vq {

// What the settings sheets, pickers and editors read of the copilot view model, in plain QML
// values, and the view model's asynchronous operations as calls whose outcome comes back as a
// signal. It holds no settings itself: every value is read from the view model when asked, and
// `changed()` follows the view model's own notification. Texts are chosen by the screens.
class CopilotSettingsBridge : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(vq::CopilotViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    // Model tier: none before the tiers have loaded (an empty map, never an error).
    Q_PROPERTY(bool tierLoaded READ tierLoaded NOTIFY changed)
    // The state error of a tier picker opened before the tier has loaded.
    Q_PROPERTY(QString tierNotLoadedText READ tierNotLoadedText CONSTANT)
    Q_PROPERTY(QVariantMap currentTier READ currentTier NOTIFY changed)
    Q_PROPERTY(QVariantList tiers READ tiers NOTIFY changed)
    // Answer prompts: {id, name, description, current (by id), currentByName}.
    Q_PROPERTY(QVariantList prompts READ prompts NOTIFY changed)
    Q_PROPERTY(QVariantMap currentPrompt READ currentPrompt NOTIFY changed)
    // Languages: {code, label, current, recommended}.
    Q_PROPERTY(QVariantList languageOptions READ languageOptions NOTIFY changed)
    Q_PROPERTY(QVariantList translationOptions READ translationOptions NOTIFY changed)
    Q_PROPERTY(bool translationOff READ translationOff NOTIFY changed)
    // CatalogStatus; with `none` the line shows the view model's notice, if any.
    Q_PROPERTY(int catalogStatus READ catalogStatus NOTIFY changed)
    Q_PROPERTY(bool catalogRetryShown READ catalogRetryShown NOTIFY changed)
    Q_PROPERTY(QString languageNotice READ languageNotice NOTIFY changed)
    // Resumes: {id, title, updated ("yyyy-MM-dd"), current}.
    Q_PROPERTY(QVariantList resumes READ resumes NOTIFY changed)
    Q_PROPERTY(bool hasResume READ hasResume NOTIFY changed)
    // Edge nodes: {id, region, regionName, readiness, enabled, selected, phase, latencyMs, tone}.
    Q_PROPERTY(QVariantList edgeNodes READ edgeNodes NOTIFY changed)
    Q_PROPERTY(QVariantMap mainNode READ mainNode NOTIFY changed)
    Q_PROPERTY(int mainPointsPerMinute READ mainPointsPerMinute NOTIFY changed)
    Q_PROPERTY(int edgePointsPerMinute READ edgePointsPerMinute NOTIFY changed)
    Q_PROPERTY(bool rateIncludesTranslation READ rateIncludesTranslation NOTIFY changed)
    Q_PROPERTY(bool edgeNodesFailed READ edgeNodesFailed NOTIFY changed)
    Q_PROPERTY(bool edgeNodesLoading READ edgeNodesLoading NOTIFY changed)
    Q_PROPERTY(bool edgeBusy READ edgeBusy NOTIFY changed)
    // Hotwords.
    Q_PROPERTY(QString hotwordText READ hotwordText NOTIFY changed)
    Q_PROPERTY(bool hotwordsLoading READ hotwordsLoading NOTIFY changed)
    Q_PROPERTY(bool hotwordsSaving READ hotwordsSaving NOTIFY changed)
    Q_PROPERTY(bool hotwordsGenerating READ hotwordsGenerating NOTIFY changed)
    Q_PROPERTY(bool hotwordsFailed READ hotwordsFailed NOTIFY changed)
    // The desktop sound check, for the audio preflight panel.
    Q_PROPERTY(bool screenCaptureGranted READ screenCaptureGranted NOTIFY changed)
    Q_PROPERTY(bool microphoneGranted READ microphoneGranted NOTIFY changed)
    Q_PROPERTY(bool microphonePresent READ microphonePresent NOTIFY changed)
    Q_PROPERTY(bool audioPermissionsRead READ audioPermissionsRead NOTIFY changed)

public:
    enum class CatalogStatus { None, Loading, Unavailable, Failed };
    Q_ENUM(CatalogStatus)

    explicit CopilotSettingsBridge(QObject *parent = nullptr);

    [[nodiscard]] CopilotViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(CopilotViewModel *viewModel);

    [[nodiscard]] bool tierLoaded() const;
    [[nodiscard]] static QString tierNotLoadedText() { return CopilotViewModel::modelTierNotLoadedText; }
    [[nodiscard]] QVariantMap currentTier() const;
    [[nodiscard]] QVariantList tiers() const;
    // Assigns the tier (also the current one again: a running session is told again).
    Q_INVOKABLE void chooseTier(const QString &id);

    [[nodiscard]] QVariantList prompts() const;
    [[nodiscard]] QVariantMap currentPrompt() const;
    // An empty id selects the default answer style. Ends with promptDone("select", …).
    Q_INVOKABLE void selectPrompt(const QString &id);
    // An empty editedId adds a prompt. Ends with promptDone("add" or "edit", …).
    Q_INVOKABLE void savePrompt(const QString &editedId, const QString &name, const QString &description);
    Q_INVOKABLE void removePrompt(const QString &id);

    [[nodiscard]] QVariantList languageOptions() const;
    [[nodiscard]] QVariantList translationOptions() const;
    [[nodiscard]] bool translationOff() const;
    [[nodiscard]] int catalogStatus() const;
    [[nodiscard]] bool catalogRetryShown() const;
    [[nodiscard]] QString languageNotice() const;
    Q_INVOKABLE void chooseLanguage(const QString &code);
    // An empty code turns translation off.
    Q_INVOKABLE void chooseTranslation(const QString &code);
    // The translation picker closed without a choice.
    Q_INVOKABLE void keepTranslation();
    Q_INVOKABLE void reloadLanguages();

    [[nodiscard]] QVariantList resumes() const;
    [[nodiscard]] bool hasResume() const;
    // Makes the listed resume the interview's own (Home may take the picker's signal instead).
    Q_INVOKABLE void chooseResume(const QString &id);

    [[nodiscard]] QVariantList edgeNodes() const;
    [[nodiscard]] QVariantMap mainNode() const;
    [[nodiscard]] int mainPointsPerMinute() const;
    [[nodiscard]] int edgePointsPerMinute() const;
    [[nodiscard]] bool rateIncludesTranslation() const;
    [[nodiscard]] bool edgeNodesFailed() const;
    [[nodiscard]] bool edgeNodesLoading() const;
    [[nodiscard]] bool edgeBusy() const;
    // Reloads the node list, then measures; a second call while one runs does nothing.
    Q_INVOKABLE void refreshEdgeNodes();
    // The names Home's settings and next-interview card show too.
    Q_INVOKABLE static QString regionDisplayName(const QString &region, bool zh);
    // A node row's title: its region's name, followed by `detail` (in parentheses) when the row
    // would otherwise read like another one.
    Q_INVOKABLE static QString edgeNodeTitle(const QString &region, const QString &detail, bool zh);
    // What tells `node`'s row apart from the others of `nodes` and the main service's: empty when
    // its region name is its own; else its region as written, or its id when another node of
    // that name has the same region.
    [[nodiscard]] static QString edgeNodeDetail(const InterviewEdgeNode &node, const QList<InterviewEdgeNode> &nodes);
    Q_INVOKABLE static QString billingRateText(int pointsPerMinute, bool includesTranslation, bool zh);
    // An empty id chooses the main service; only enabled nodes are handed on.
    Q_INVOKABLE void chooseEdgeNode(const QString &id, const QString &region);

    [[nodiscard]] QString hotwordText() const;
    [[nodiscard]] bool hotwordsLoading() const;
    [[nodiscard]] bool hotwordsSaving() const;
    [[nodiscard]] bool hotwordsGenerating() const;
    [[nodiscard]] bool hotwordsFailed() const;
    Q_INVOKABLE QStringList hotwordTerms(const QString &text) const;
    Q_INVOKABLE bool sameHotwordTerms(const QString &a, const QString &b) const;
    // 0 valid, 1 more than 200 terms, 2 a term longer than 64 characters.
    Q_INVOKABLE int validateHotwords(const QString &text) const;
    Q_INVOKABLE void reloadHotwords();
    Q_INVOKABLE void saveHotwords(const QString &text);
    Q_INVOKABLE void generateHotwords(const QString &text);

    [[nodiscard]] bool screenCaptureGranted() const { return m_viewModel && m_viewModel->nativeScreenCapturePermissionGranted(); }
    [[nodiscard]] bool microphoneGranted() const { return m_viewModel && m_viewModel->nativeMicrophonePermissionGranted(); }
    [[nodiscard]] bool microphonePresent() const { return m_viewModel && m_viewModel->nativeMicrophoneDevicePresent(); }
    [[nodiscard]] bool audioPermissionsRead() const { return m_audioPermissionsRead; }
    // Reads the permissions (once they are read the panel's rows leave their idle state).
    Q_INVOKABLE void checkAudioPermissions();
    Q_INVOKABLE void requestAudioPermissions();
    Q_INVOKABLE void startAudioCheck();

Q_SIGNALS:
    void viewModelChanged();
    void changed();
    // `failure`: empty on success, else emptyName, nameTooLong, emptyDescription,
    // descriptionTooLong or other.
    void promptDone(const QString &operation, bool ok, const QString &failure);
    void hotwordsReloaded(bool ok);
    void hotwordsSaved(bool ok);
    // `text`: the merged draft, one term a line (empty on failure).
    void hotwordsGenerated(bool ok, const QString &text);

private:
    [[nodiscard]] std::optional<InterviewAnswerInstruction> promptById(const QString &id) const;
    void finishPrompt(const QString &operation, const Result<bool> &result);

    QPointer<CopilotViewModel> m_viewModel;
    QMetaObject::Connection m_connection;
    bool m_refreshingEdgeNodes = false;
    bool m_audioPermissionsRead = false;
    GoneMark m_gone{this};
};

} // namespace vq
