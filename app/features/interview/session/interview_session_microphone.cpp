#include "interview_session_microphone.h"

namespace vq {

InterviewSessionMicrophone::~InterviewSessionMicrophone() = default;

} // namespace vq
