#pragma once

#include "fake_cloud.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace vq::test {

// The analytics collector: POST /api/share with one event in the event format of the Umami
// analytics server. It checks the event's shape and that no property could carry personal data,
// and keeps every accepted event.
class FakeAnalyticsCollector : public FakeCloudArea
{
public:
    static constexpr auto path = "/api/share";

    void install(FakeCloud &cloud) override;

    // The website id the events must carry (empty: any non-empty text).
    void setExpectedWebsite(const QString &website) { m_website = website; }

    // The `payload` of every accepted event, in arrival order.
    [[nodiscard]] const QList<QJsonObject> &events() const { return m_events; }
    [[nodiscard]] QList<QJsonObject> eventsNamed(const QString &name) const;

private:
    QStringList checkEvent(const RecordedRequest &request) const;

    QString m_website;
    QList<QJsonObject> m_events;
};

} // namespace vq::test
