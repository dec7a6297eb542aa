#pragma once

#include <QString>

namespace vq {

// Programming language of the answers to written-test algorithm questions.
enum class WrittenTestAlgoProgrammingLang {
    python,
    java,
    cpp,
    javascript,
    golang,
};

// The value's name ("python" …).
inline QString writtenTestAlgoProgrammingLangName(WrittenTestAlgoProgrammingLang lang)
{
    switch (lang) {
    case WrittenTestAlgoProgrammingLang::python:
        return QStringLiteral("python");
    case WrittenTestAlgoProgrammingLang::java:
        return QStringLiteral("java");
    case WrittenTestAlgoProgrammingLang::cpp:
        return QStringLiteral("cpp");
    case WrittenTestAlgoProgrammingLang::javascript:
        return QStringLiteral("javascript");
    case WrittenTestAlgoProgrammingLang::golang:
        return QStringLiteral("golang");
    }
    return {};
}

// Text form: "WrittenTestAlgoProgrammingLang." + the value's name.
inline QString toText(WrittenTestAlgoProgrammingLang lang)
{
    return QStringLiteral("WrittenTestAlgoProgrammingLang.") + writtenTestAlgoProgrammingLangName(lang);
}

} // namespace vq
