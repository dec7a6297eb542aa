#pragma once

#include "interview/domain/interview_jd_attachment.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class ResumeImportAccountScopeProvider;
class SharedPreferencesService;

// The signed-in account's default job description for the next interview, kept on the device.
class InterviewDefaultJdStore
{
public:
    virtual ~InterviewDefaultJdStore();

    // None when signed out, when nothing is stored or when the stored record cannot be read (such a
    // record is removed).
    virtual QCoro::Task<std::optional<InterviewJdAttachment>> read() = 0;
    // Stores the attachment, or removes the record for none. Signed out: does nothing. Failures
    // are dropped.
    virtual QCoro::Task<void> write(std::optional<InterviewJdAttachment> attachment) = 0;
};

// The record {"attempt_id": integer, "title": text} under "INTERVIEW_DEFAULT_JD_V1_" + the account
// key, through the preferences service.
class SharedPreferencesInterviewDefaultJdStore final : public InterviewDefaultJdStore
{
public:
    SharedPreferencesInterviewDefaultJdStore(SharedPreferencesService &preferences,
                                             ResumeImportAccountScopeProvider &accountScope);

    QCoro::Task<std::optional<InterviewJdAttachment>> read() override;
    QCoro::Task<void> write(std::optional<InterviewJdAttachment> attachment) override;

    // base64url of the UTF-8 scope with every "=" removed; none for a scope blank after trimming
    // (the scope itself is encoded untrimmed).
    static std::optional<QString> accountKeyForScope(const QString &scope);
    // The stored text of an attachment: {"attempt_id", "title"} in that order.
    static QString encode(const InterviewJdAttachment &attachment);
    // The attachment of a stored text; none unless it is an object whose "attempt_id" is a JSON
    // integer above 0 (12.0 is not) and whose "title" is text.
    static std::optional<InterviewJdAttachment> decode(const QString &text);

private:
    QCoro::Task<std::optional<QString>> accountKey();

    SharedPreferencesService &m_preferences;
    ResumeImportAccountScopeProvider &m_accountScope;
};

} // namespace vq
