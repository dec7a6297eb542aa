#pragma once

#include <QString>

#include <optional>

namespace vq {

// One settings message sent into a running session. A message carries one change: the field it is
// about is filled, the other texts are empty and `knowledgeBase` is none unless the message is
// about the knowledge base.
struct InterviewCopilotInSessionSettings {
    QString question;  // a question typed by the user
    QString cut;       // never sent: the wire field is always empty
    QString modelTier; // a tier id
    std::optional<bool> knowledgeBase;
    QString answerInstruction; // the text of the newly chosen answer prompt
};

} // namespace vq
