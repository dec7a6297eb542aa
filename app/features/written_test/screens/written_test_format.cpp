#include "written_test_format.h"

#include "written_test_screen_state.h"

#include "copilot/screens/copilot_session_presenter.h"

namespace vq {

QString WrittenTestFormat::answerMarkdown(const QString &answer)
{
    return answerMarkdownForDisplay(answer);
}

double WrittenTestFormat::dialogListHeight(double screenHeight, double maxHeight, double reserved)
{
    return WrittenTestScreenState::dialogListHeight(screenHeight, maxHeight, reserved);
}

} // namespace vq
