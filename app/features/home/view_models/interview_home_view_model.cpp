#include "interview_home_view_model.h"

#include "account/data/user_repository.h"
#include "interview/data/interview_repository.h"

namespace vq {

InterviewHomeViewModel::InterviewHomeViewModel(InterviewRepository &interviews, UserRepository &users, QObject *parent)
    : QObject(parent)
    , m_listResumes(new Command1<ListThreads, int>([&interviews](int page) { return interviews.listResumes(page); }, this))
    , m_getNumberOfQaPairsLimit(new Command0<qint64>([&interviews] { return interviews.getNumberOfQaPairsLimit(); }, this))
    , m_fetchUserProfile(new Command0<UserProfile>([&users] { return users.getUserProfile(); }, this))
{
}

} // namespace vq
