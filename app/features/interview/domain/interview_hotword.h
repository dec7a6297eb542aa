#pragma once

#include "utils/type_name.h"

#include <QList>
#include <QString>

namespace vq {

// A term the speech recognition should favour.
struct InterviewHotword {
    QString text;
    friend bool operator==(const InterviewHotword &, const InterviewHotword &) = default;
};

// Hotwords the server suggests (not applied), in reply order.
struct InterviewHotwordGeneration {
    QList<InterviewHotword> items;
    friend bool operator==(const InterviewHotwordGeneration &, const InterviewHotwordGeneration &) = default;
};

template<> struct TypeName<InterviewHotword> {
    static QString name() { return QStringLiteral("InterviewHotword"); }
};
template<> struct TypeName<InterviewHotwordGeneration> {
    static QString name() { return QStringLiteral("InterviewHotwordGeneration"); }
};

} // namespace vq
