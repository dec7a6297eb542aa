#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vq {

class Navigator;

// A page that stands in for a feature this build does not have yet (or for a location the router
// cannot show): it names the feature and offers the way back and home. Nothing on it works beyond
// that, and it says so.
class PlaceholderViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the routes")
    Q_PROPERTY(QString featureZh READ featureZh CONSTANT)
    Q_PROPERTY(QString featureEn READ featureEn CONSTANT)
    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY canGoBackChanged)

public:
    PlaceholderViewModel(Navigator &router, QString featureZh, QString featureEn, QString location,
                         QObject *parent = nullptr);

    [[nodiscard]] QString featureZh() const { return m_featureZh; }
    [[nodiscard]] QString featureEn() const { return m_featureEn; }
    [[nodiscard]] QString location() const { return m_location; }
    [[nodiscard]] bool canGoBack() const;

    Q_INVOKABLE void goBack();
    Q_INVOKABLE void goHome();

Q_SIGNALS:
    void canGoBackChanged();

private:
    Navigator &m_router;
    QString m_featureZh;
    QString m_featureEn;
    QString m_location;
};

} // namespace vq
