#pragma once

#include <QCoro/QCoroTask>

#include <optional>

namespace vq {

class PreferencesStore;

// The user's last choice of whether reference answers are shown in a mock interview.
class MockInterviewAnswerChoiceStore
{
public:
    virtual ~MockInterviewAnswerChoiceStore();
    // None when nothing is stored (or the store failed).
    virtual QCoro::Task<std::optional<bool>> readShowsAnswers() = 0;
    virtual QCoro::Task<void> writeShowsAnswers(bool value) = 0;
};

// Over the platform preferences store, under "MOCK_INTERVIEW_SHOWS_ANSWERS_V1" (a boolean). A
// failing store reads as "nothing stored" and drops the write; programming errors pass through.
class SharedPreferencesMockInterviewAnswerChoiceStore final : public MockInterviewAnswerChoiceStore
{
public:
    static constexpr auto key = "MOCK_INTERVIEW_SHOWS_ANSWERS_V1";

    // `store` must outlive this.
    explicit SharedPreferencesMockInterviewAnswerChoiceStore(PreferencesStore &store);

    QCoro::Task<std::optional<bool>> readShowsAnswers() override;
    QCoro::Task<void> writeShowsAnswers(bool value) override;

private:
    PreferencesStore &m_store;
};

} // namespace vq
