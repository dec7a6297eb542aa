#include "mock_interview_answer_choice_store.h"

#include "storage/preferences_store.h"
#include "utils/exceptions.h"

namespace vq {

MockInterviewAnswerChoiceStore::~MockInterviewAnswerChoiceStore() = default;

SharedPreferencesMockInterviewAnswerChoiceStore::SharedPreferencesMockInterviewAnswerChoiceStore(PreferencesStore &store)
    : m_store(store)
{
}

QCoro::Task<std::optional<bool>> SharedPreferencesMockInterviewAnswerChoiceStore::readShowsAnswers()
{
    std::optional<bool> value;
    try {
        value = m_store.getBool(QString::fromLatin1(key));
    } catch (const Exception &) {
        value = std::nullopt;
    }
    co_return value;
}

QCoro::Task<void> SharedPreferencesMockInterviewAnswerChoiceStore::writeShowsAnswers(bool value)
{
    try {
        m_store.setBool(QString::fromLatin1(key), value);
    } catch (const Exception &) {
        // The choice is a convenience: the next screen starts with the default instead.
    }
    co_return;
}

} // namespace vq
