#include "placeholder_view_model.h"

#include "navigation/navigator.h"

namespace vq {

PlaceholderViewModel::PlaceholderViewModel(Navigator &router, QString featureZh, QString featureEn, QString location,
                                           QObject *parent)
    : QObject(parent)
    , m_router(router)
    , m_featureZh(std::move(featureZh))
    , m_featureEn(std::move(featureEn))
    , m_location(std::move(location))
{
    connect(&m_router, &Navigator::locationChanged, this, &PlaceholderViewModel::canGoBackChanged);
}

bool PlaceholderViewModel::canGoBack() const
{
    return m_router.canPop();
}

void PlaceholderViewModel::goBack()
{
    m_router.pop();
}

void PlaceholderViewModel::goHome()
{
    m_router.go(QStringLiteral("/"));
}

} // namespace vq
