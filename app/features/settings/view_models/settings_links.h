#pragma once

#include <QString>
#include <QUrl>

namespace vq {

// The addresses the Settings screen sends users to: the customer-service page (Chinese), the
// contact e-mail address (other languages) and the outside account-deletion request form.
struct SettingsLinks {
    QUrl customerService;
    QString contactEmail;
    QUrl accountDeletionForm;

    // This build's addresses, on its product web host.
    static SettingsLinks fromBuildConfig();
};

} // namespace vq
