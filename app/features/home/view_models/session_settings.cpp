#include "session_settings.h"

#include "copilot/home/home_interview_controller.h"
#include "copilot/settings/copilot_settings_bridge.h"
#include "copilot/view_models/copilot_view_model.h"
#include "interview/domain/interview_balance_runway.h"

#include "utils/detached_task.h"

#include <QHash>

#include <cmath>

namespace vq {

QString translateToText(const QString &target)
{
    const QString name = target.trimmed();
    const bool latin = !name.isEmpty() && (name.front().script() == QChar::Script_Latin || name.front().isDigit());
    return (latin ? QStringLiteral("翻译成 ") : QStringLiteral("翻译成")) + name;
}

QString chineseLanguageName(const QString &code, const QString &label, bool uiChinese)
{
    if (uiChinese) {
        return label;
    }
    // By the whole code first (a country that names a variant), then by its language alone.
    static const QHash<QString, QString> names{
        {QStringLiteral("zh"), QStringLiteral("中文")},          {QStringLiteral("zh-cn"), QStringLiteral("中文")},
        {QStringLiteral("zh-tw"), QStringLiteral("中文（台湾）")}, {QStringLiteral("zh-hk"), QStringLiteral("粤语")},
        {QStringLiteral("yue"), QStringLiteral("粤语")},         {QStringLiteral("en"), QStringLiteral("英语")},
        {QStringLiteral("en-us"), QStringLiteral("英语（美国）")}, {QStringLiteral("en-gb"), QStringLiteral("英语（英国）")},
        {QStringLiteral("ja"), QStringLiteral("日语")},          {QStringLiteral("ko"), QStringLiteral("韩语")},
        {QStringLiteral("fr"), QStringLiteral("法语")},          {QStringLiteral("de"), QStringLiteral("德语")},
        {QStringLiteral("es"), QStringLiteral("西班牙语")},      {QStringLiteral("pt"), QStringLiteral("葡萄牙语")},
        {QStringLiteral("it"), QStringLiteral("意大利语")},      {QStringLiteral("ru"), QStringLiteral("俄语")},
        {QStringLiteral("ar"), QStringLiteral("阿拉伯语")},      {QStringLiteral("th"), QStringLiteral("泰语")},
        {QStringLiteral("vi"), QStringLiteral("越南语")},        {QStringLiteral("id"), QStringLiteral("印尼语")},
        {QStringLiteral("ms"), QStringLiteral("马来语")},        {QStringLiteral("hi"), QStringLiteral("印地语")},
        {QStringLiteral("nl"), QStringLiteral("荷兰语")},        {QStringLiteral("tr"), QStringLiteral("土耳其语")},
    };
    const QString key = code.trimmed().toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (const auto found = names.constFind(key); found != names.cend()) {
        return *found;
    }
    if (const auto found = names.constFind(key.section(QLatin1Char('-'), 0, 0)); found != names.cend()) {
        return *found;
    }
    return code.trimmed();
}

SessionSettings::SessionSettings(HomeInterviewController &controller, std::function<bool()> chinese,
                                 std::function<void()> soundCheck, QObject *parent)
    : QObject(parent)
    , m_controller(controller)
    , m_chinese(std::move(chinese))
    , m_soundCheck(std::move(soundCheck))
{
    CopilotViewModel &copilot = m_controller.copilot();
    connect(&copilot, &CopilotViewModel::changed, this, &SessionSettings::changed);
    connect(copilot.loadCommand(), &Command::changed, this, &SessionSettings::changed);
    connect(&m_controller, &HomeInterviewController::changed, this, &SessionSettings::changed);
}

void SessionSettings::dispose()
{
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    m_soundCheck = nullptr;
    CopilotViewModel &copilot = m_controller.copilot();
    disconnect(&copilot, nullptr, this, nullptr);
    disconnect(copilot.loadCommand(), nullptr, this, nullptr);
    disconnect(&m_controller, nullptr, this, nullptr);
}

void SessionSettings::showSessionSettings()
{
    if (m_disposed) {
        return;
    }
    m_controller.track(QStringLiteral("settings_opened"));
    Q_EMIT shown();
}

bool SessionSettings::soundCheckShown() const
{
    return m_controller.desktop() || m_controller.mode() != HomeInterviewMode::advanced;
}

bool SessionSettings::soundCheckIsPage() const
{
    return !m_controller.desktop();
}

bool SessionSettings::translating() const
{
    const auto &target = m_controller.copilot().interviewSettings().translateToCode;
    return target && !target->isEmpty();
}

// ---- Rows ----

QString SessionSettings::languageValue() const
{
    // No catalog for the selected node yet: the status line above the row says why.
    CopilotViewModel &copilot = m_controller.copilot();
    return copilot.interviewLanguageCatalog()
        ? chineseLanguageName(copilot.interviewSettings().speechLanguageCode, copilot.interviewSpeechLanguageLabel(), zh())
        : QString();
}

QString SessionSettings::hotwordSubtitle() const
{
    CopilotViewModel &copilot = m_controller.copilot();
    if (copilot.isLoadingInterviewHotwords()) {
        return zh() ? QStringLiteral("正在加载专业词") : QStringLiteral("Loading professional terms");
    }
    if (copilot.interviewHotwordError()) {
        return zh() ? QStringLiteral("专业词加载失败") : QStringLiteral("Failed to load professional terms");
    }
    const auto count = copilot.interviewHotwords().size();
    if (count == 0) {
        return QStringLiteral("还没有专业词，识别公司名、技术名词会不准");
    }
    return QStringLiteral("已有 ") + QString::number(count) + QStringLiteral(" 个专业词");
}

QString SessionSettings::hotwordValue() const
{
    CopilotViewModel &copilot = m_controller.copilot();
    if (copilot.isLoadingInterviewHotwords() || !copilot.interviewHotwords().isEmpty()) {
        return {};
    }
    return QStringLiteral("按简历和岗位生成");
}

bool SessionSettings::hotwordTappable() const
{
    return !m_controller.copilot().isLoadingInterviewHotwords();
}

double SessionSettings::silenceTimeout() const
{
    return static_cast<double>(m_controller.copilot().interviewSettings().silenceTimeout);
}

QString SessionSettings::silenceValue() const
{
    return QString::number(m_controller.copilot().interviewSettings().silenceTimeout) + QStringLiteral(" 毫秒");
}

QString SessionSettings::soundCheckSubtitle() const
{
    return m_controller.mode() == HomeInterviewMode::advanced ? QStringLiteral("听一下面试官和你的声音能不能收到")
                                                               : QStringLiteral("听一下麦克风能不能收到声音");
}

QString SessionSettings::regionSubtitle() const
{
    // Beijing is the main cloud path, overseas an edge node.
    const int beijing = PointCosts::interviewRatePerMinute(false, translating());
    const int overseas = PointCosts::interviewRatePerMinute(true, translating());
    return QStringLiteral("北京每分钟 ") + QString::number(beijing) + QStringLiteral(" 点，海外 ") + QString::number(overseas)
           + QStringLiteral(" 点");
}

QString SessionSettings::regionValue() const
{
    CopilotViewModel &copilot = m_controller.copilot();
    if (!copilot.isSelectedInterviewEdgeNodeAvailable()) {
        return QStringLiteral("不可用");
    }
    const auto &settings = copilot.interviewSettings();
    // The main node has no region of its own: it is shown as the main region. The region's name
    // follows the UI language; "不可用" stays Chinese like the rest of the sheet.
    return CopilotSettingsBridge::regionDisplayName(settings.usesEdgeNode() ? settings.selectedEdgeRegion.value_or(QString()) : QString(), zh());
}

QString SessionSettings::modelSubtitle() const
{
    CopilotViewModel &copilot = m_controller.copilot();
    if (const InterviewModelTierRef tier = copilot.interviewModelTier()) {
        return tier->description.isEmpty() ? tier->label : tier->description;
    }
    return copilot.load().error() ? QStringLiteral("没读到，点这里重试") : QStringLiteral("正在读取");
}

QString SessionSettings::modelValue() const
{
    const InterviewModelTierRef tier = m_controller.copilot().interviewModelTier();
    return tier ? tier->shortLabel : QString();
}

bool SessionSettings::modelTappable() const
{
    CopilotViewModel &copilot = m_controller.copilot();
    return copilot.interviewModelTier() || copilot.load().error();
}

QString SessionSettings::promptValue() const
{
    const auto &prompt = m_controller.copilot().currentInterviewAnswerInstruction();
    return prompt ? prompt->name() : QStringLiteral("默认");
}

bool SessionSettings::knowledgeBase() const
{
    return m_controller.copilot().interviewSettings().knowledgeBaseEnabled;
}

QString SessionSettings::translationValue() const
{
    if (!translating()) {
        return QStringLiteral("关闭");
    }
    CopilotViewModel &copilot = m_controller.copilot();
    return translateToText(chineseLanguageName(copilot.interviewSettings().translateToCode.value_or(QString()),
                                               copilot.interviewTranslationLabel().value_or(QString()), zh()));
}

// ---- Taps ----

void SessionSettings::requestPicker(const QString &event, const QString &picker)
{
    if (m_disposed) {
        return;
    }
    m_controller.track(event);
    Q_EMIT pickerRequested(picker);
}

void SessionSettings::tapLanguage()
{
    requestPicker(QStringLiteral("settings_language_clicked"), QStringLiteral("language"));
}

void SessionSettings::tapHotwords()
{
    if (!m_disposed && hotwordTappable()) {
        requestPicker(QStringLiteral("settings_hotwords_clicked"), QStringLiteral("hotwords"));
    }
}

void SessionSettings::tapSilence()
{
    if (m_disposed) {
        return;
    }
    m_controller.track(QStringLiteral("settings_silence_clicked"));
    Q_EMIT silenceDialogRequested();
}

void SessionSettings::saveSilence(double milliseconds)
{
    if (m_disposed) {
        return;
    }
    m_controller.copilot().setInterviewSilenceTimeout(static_cast<qint64>(std::llround(milliseconds)));
}

void SessionSettings::tapSoundCheck()
{
    if (m_disposed || !m_soundCheck || !soundCheckShown()) {
        return;
    }
    m_controller.track(QStringLiteral("settings_sound_check_clicked"));
    m_soundCheck();
}

void SessionSettings::tapRegion()
{
    requestPicker(QStringLiteral("settings_region_clicked"), QStringLiteral("edge"));
}

void SessionSettings::tapModel()
{
    if (m_disposed) {
        return;
    }
    CopilotViewModel &copilot = m_controller.copilot();
    if (copilot.interviewModelTier()) {
        requestPicker(QStringLiteral("settings_model_clicked"), QStringLiteral("tier"));
        return;
    }
    // Without a tier the row retries the failed load; while it still loads, a tap does nothing.
    if (copilot.load().error() && !copilot.load().running()) {
        startDetached(copilot.load().execute(), "home settings model retry");
    }
}

void SessionSettings::tapPrompt()
{
    requestPicker(QStringLiteral("settings_instructions_clicked"), QStringLiteral("prompts"));
}

void SessionSettings::toggleKnowledgeBase(bool enabled)
{
    if (m_disposed) {
        return;
    }
    m_controller.track(QStringLiteral("settings_knowledge_base_toggled"), {{QStringLiteral("enabled"), enabled}});
    m_controller.copilot().setInterviewKnowledgeBaseEnabled(enabled);
}

void SessionSettings::tapKnowledgeBaseRow()
{
    if (m_disposed) {
        return;
    }
    CopilotViewModel &copilot = m_controller.copilot();
    copilot.setInterviewKnowledgeBaseEnabled(!copilot.interviewSettings().knowledgeBaseEnabled);
}

void SessionSettings::tapTranslation()
{
    requestPicker(QStringLiteral("settings_translation_clicked"), QStringLiteral("translation"));
}

} // namespace vq
