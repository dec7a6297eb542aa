#pragma once

#include "account/domain/user_profile.h"
#include "interview/domain/resume_summary.h"

#include "utils/command.h"

#include <QObject>

namespace vq {

class InterviewRepository;
class UserRepository;

// Home's companion commands for whoever holds the home screen: the resume list by page, the
// knowledge base's question limit and the signed-in user's profile. Home itself does not run them;
// each runs its repository call as it is and keeps the last result.
class InterviewHomeViewModel : public QObject
{
    Q_OBJECT

public:
    InterviewHomeViewModel(InterviewRepository &interviews, UserRepository &users, QObject *parent = nullptr);

    // One page of the resume list (pages count from 1).
    [[nodiscard]] Command1<ListThreads, int> &listResumes() { return *m_listResumes; }
    [[nodiscard]] Command0<qint64> &getNumberOfQaPairsLimit() { return *m_getNumberOfQaPairsLimit; }
    [[nodiscard]] Command0<UserProfile> &fetchUserProfile() { return *m_fetchUserProfile; }

private:
    Command1<ListThreads, int> *m_listResumes;
    Command0<qint64> *m_getNumberOfQaPairsLimit;
    Command0<UserProfile> *m_fetchUserProfile;
};

} // namespace vq
