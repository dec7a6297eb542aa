#pragma once

#include "api/http_request.h"

#include <QObject>
#include <QString>

#include <optional>

namespace vq {

// The analytics screen and screen section the user is in, and the context part of the analytics
// request headers. An app-lifetime service disposed with the registry; its operations change the
// fields without notifying anyone (whoever changes the screen reports it).
class AnalyticsContextProvider : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The screen name of a route path: "/resumes/editor/…" is "resume_editor", else an exact match
    // in the route table, else none.
    [[nodiscard]] static std::optional<QString> screenForRoute(const QString &path);

    // Sets the screen from a route path, clearing the section. Returns the new screen name, or
    // none when nothing changed (no mapping, which keeps the previous screen, or the same screen).
    std::optional<QString> updateRoute(const QString &path);
    // Sets the screen directly (a new name clears the section); returns the previous screen.
    std::optional<QString> enterScreen(const QString &screen);
    // Sets the section; none clears it.
    void setInteractionContext(std::optional<QString> screenSection);

    [[nodiscard]] const std::optional<QString> &screen() const { return m_screen; }
    [[nodiscard]] const std::optional<QString> &screenSection() const { return m_screenSection; }

    // "X-Analytics-Trigger-Source": "app", then "X-Analytics-Screen" and
    // "X-Analytics-Screen-Section", each only when present and non-empty.
    [[nodiscard]] HeaderList requestHeaders() const;

private:
    std::optional<QString> m_screen;
    std::optional<QString> m_screenSection;
};

} // namespace vq
