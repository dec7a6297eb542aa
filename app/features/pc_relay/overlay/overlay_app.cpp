#include "overlay_app.h"

#include "overlay_content_view_model.h"
#include "pc_relay_qml.h"
#include "qml/accessibility/accessible_actions.h"
#include "qml/theme/app_theme.h"

#include <QLocale>
#include <QQuickItem>
#include <QQuickView>
#include <QUrl>

namespace vq {

bool runOverlayApp(QQuickView &view, channels::BinaryMessenger &messenger)
{
    installAccessibleControlActions();
    // The card's texts name no family: the theme's faces, as in the application's window.
    AppThemeSpec::useThemeFamilies();
    auto *viewModel = new OverlayContentViewModel(messenger, &view);
    view.setColor(Qt::transparent);
    view.setInitialProperties({{QStringLiteral("viewModel"), QVariant::fromValue(viewModel)}});
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl(QString::fromLatin1(pc_relay_qml::OverlayContentApp)));
    if (view.status() != QQuickView::Ready) {
        return false;
    }
    QObject::connect(view.rootObject(), &QObject::destroyed, viewModel, [viewModel] { viewModel->detach(); });
    viewModel->start();
    return true;
}

} // namespace vq
