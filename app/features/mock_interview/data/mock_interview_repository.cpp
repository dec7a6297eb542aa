#include "mock_interview_repository.h"

namespace vq {

MockInterviewRepository::~MockInterviewRepository() = default;

} // namespace vq
