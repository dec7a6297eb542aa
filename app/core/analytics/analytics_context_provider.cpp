#include "analytics_context_provider.h"

#include <QHash>

namespace vq {

std::optional<QString> AnalyticsContextProvider::screenForRoute(const QString &path)
{
    static const QHash<QString, QString> screens {
        { QStringLiteral("/landing"), QStringLiteral("landing") },
        { QStringLiteral("/login"), QStringLiteral("sign_in") },
        { QStringLiteral("/"), QStringLiteral("home") },
        { QStringLiteral("/onboarding"), QStringLiteral("onboarding") },
        { QStringLiteral("/jd-analysis"), QStringLiteral("jd_analysis") },
        { QStringLiteral("/copilot"), QStringLiteral("copilot_home") },
        { QStringLiteral("/copilot/interview/session"), QStringLiteral("interview_session") },
        { QStringLiteral("/copilot/written-test/settings"), QStringLiteral("written_test_setup") },
        { QStringLiteral("/copilot/written-test/session"), QStringLiteral("written_test_session") },
        { QStringLiteral("/resumes"), QStringLiteral("resume_list") },
        { QStringLiteral("/resumes/upload"), QStringLiteral("resume_import") },
        { QStringLiteral("/knowledge-base"), QStringLiteral("knowledge_base") },
        { QStringLiteral("/knowledge-base/purchase"), QStringLiteral("knowledge_base_purchase") },
        { QStringLiteral("/settings"), QStringLiteral("settings") },
        { QStringLiteral("/settings/font-size"), QStringLiteral("font_size_settings") },
    };
    if (path.startsWith(QStringLiteral("/resumes/editor/"))) {
        return QStringLiteral("resume_editor");
    }
    const auto it = screens.constFind(path);
    if (it == screens.cend()) {
        return std::nullopt;
    }
    return *it;
}

std::optional<QString> AnalyticsContextProvider::updateRoute(const QString &path)
{
    std::optional<QString> screen = screenForRoute(path);
    if (!screen || screen == m_screen) {
        return std::nullopt;
    }
    m_screen = screen;
    m_screenSection.reset();
    return screen;
}

std::optional<QString> AnalyticsContextProvider::enterScreen(const QString &screen)
{
    std::optional<QString> previous = m_screen;
    if (m_screen != screen) {
        m_screen = screen;
        m_screenSection.reset();
    }
    return previous;
}

void AnalyticsContextProvider::setInteractionContext(std::optional<QString> screenSection)
{
    m_screenSection = std::move(screenSection);
}

HeaderList AnalyticsContextProvider::requestHeaders() const
{
    HeaderList headers { { "X-Analytics-Trigger-Source", "app" } };
    if (m_screen && !m_screen->isEmpty()) {
        headers.append({ "X-Analytics-Screen", m_screen->toUtf8() });
    }
    if (m_screenSection && !m_screenSection->isEmpty()) {
        headers.append({ "X-Analytics-Screen-Section", m_screenSection->toUtf8() });
    }
    return headers;
}

} // namespace vq
