#include "report_part.h"

namespace vq {

QString reportPartKindText(ReportPartKind kind)
{
    switch (kind) {
    case ReportPartKind::summary:
        return QStringLiteral("ReportPartKind.summary");
    case ReportPartKind::topic:
        return QStringLiteral("ReportPartKind.topic");
    case ReportPartKind::checklist:
        return QStringLiteral("ReportPartKind.checklist");
    case ReportPartKind::askEmployer:
        return QStringLiteral("ReportPartKind.askEmployer");
    }
    return {};
}

QString ReportPart::toString() const
{
    return QStringLiteral("ReportPart(") + reportPartKindText(kind) + QStringLiteral(", ") + QString::number(index)
        + QLatin1Char(')');
}

} // namespace vq
