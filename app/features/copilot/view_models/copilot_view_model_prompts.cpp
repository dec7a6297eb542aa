// The answer prompts of the copilot view model: validation, one ordered queue of stored changes,
// rollback of the shown state when storing fails, and the prompt text sent to a running session.
#include "copilot_view_model.h"

#include "utils/guarded.h"

#include <algorithm>

namespace vq {

namespace {
std::optional<QString> idOf(const std::optional<InterviewAnswerInstruction> &instruction)
{
    return instruction ? std::optional<QString>(instruction->id()) : std::nullopt;
}

// The position of the prompt with this id, or -1.
qsizetype indexOfId(const QList<InterviewAnswerInstruction> &list, const QString &id)
{
    const auto found = std::find_if(list.cbegin(), list.cend(), [&id](const InterviewAnswerInstruction &listed) { return listed.id() == id; });
    return found == list.cend() ? -1 : found - list.cbegin();
}
} // namespace

void CopilotViewModel::applyAnswerInstructionState(
    QList<InterviewAnswerInstruction> list, std::optional<InterviewAnswerInstruction> current)
{
    m_answerInstructions = std::move(list);
    replaceSettings({.currentInterviewAnswerInstruction = Patch<InterviewAnswerInstruction>::of(current)});
    m_answerInstructionsModel->setState(m_answerInstructions, idOf(current));
}

bool CopilotViewModel::sendAnswerInstructionToServer(const QString &description)
{
    InterviewCopilotInSessionSettings settings;
    settings.answerInstruction = description;
    return sendInSessionSettings(settings);
}

QCoro::Task<Result<void>> CopilotViewModel::enqueueAnswerInstructionPersistence(std::function<QCoro::Task<Result<void>>()> work)
{
    const std::shared_ptr<SerialTaskQueue> queue = m_persistenceQueue;
    co_return co_await queue->enqueue(std::move(work));
}

// The queued saves read nothing of the view model: a list and id stored in part when the view
// model goes are finished, so that what is stored stays in step. They write through the
// application's preferences, which outlive every screen.
QCoro::Task<Result<void>> CopilotViewModel::saveAnswerInstructionSnapshotInOrder(
    QList<InterviewAnswerInstruction> list, std::optional<QString> id)
{
    InterviewSharedPreferencesRepository &preferences = m_preferences;
    // Named before the wait: a temporary built inside a co_await expression may be destroyed twice.
    SerialTaskQueue::Work work = [&preferences, list, id]() -> QCoro::Task<Result<void>> {
        // no object to guard: a queued save of the application's preferences
        const Result<void> saved = co_await preferences.saveInterviewAnswerInstructions(list);
        if (saved.isError()) {
            co_return saved;
        }
        co_return co_await preferences.saveCurrentInterviewAnswerInstructionId(id);
    };
    co_return co_await enqueueAnswerInstructionPersistence(std::move(work));
}

QCoro::Task<Result<void>> CopilotViewModel::saveCurrentAnswerInstructionIdInOrder(std::optional<QString> id)
{
    InterviewSharedPreferencesRepository &preferences = m_preferences;
    SerialTaskQueue::Work work = [&preferences, id]() -> QCoro::Task<Result<void>> {
        co_return co_await preferences.saveCurrentInterviewAnswerInstructionId(id);
    };
    co_return co_await enqueueAnswerInstructionPersistence(std::move(work));
}

QCoro::Task<Result<void>> CopilotViewModel::loadInterviewAnswerInstructions()
{
    const Result<QList<InterviewAnswerInstruction>> list = co_await guarded(this, m_preferences.getInterviewAnswerInstructions());
    if (list.isError()) {
        co_return Result<void>::error(list.error());
    }
    const Result<std::optional<QString>> storedId = co_await guarded(this, m_preferences.getCurrentInterviewAnswerInstructionId());
    if (storedId.isError()) {
        co_return Result<void>::error(storedId.error());
    }
    const QList<InterviewAnswerInstruction> &instructions = list.value();
    const bool builtInStored = storedId.value() && storedId.value()->isEmpty();
    std::optional<InterviewAnswerInstruction> current;
    if (!builtInStored) {
        if (storedId.value()) {
            for (const InterviewAnswerInstruction &instruction : instructions) {
                if (instruction.id() == *storedId.value()) {
                    current = instruction;
                    break;
                }
            }
        }
        if (!current && !instructions.isEmpty()) {
            current = instructions.first();
        }
    }
    applyAnswerInstructionState(instructions, current);
    if (!builtInStored && idOf(current) != storedId.value()) {
        const Result<void> saved = co_await guarded(this, saveCurrentAnswerInstructionIdInOrder(idOf(current)));
        if (saved.isError()) {
            co_return saved;
        }
    }
    notify();
    co_return Result<void>::ok();
}

QCoro::Task<Result<bool>> CopilotViewModel::selectInterviewAnswerInstruction(std::optional<InterviewAnswerInstruction> instruction)
{
    std::optional<InterviewAnswerInstruction> chosen;
    if (instruction) {
        const qsizetype position = indexOfId(m_answerInstructions, instruction->id());
        if (position < 0) {
            co_return Result<bool>::ok(false);
        }
        chosen = m_answerInstructions.at(position);
    }
    const std::optional<InterviewAnswerInstruction> previous = m_settings.currentInterviewAnswerInstruction;
    if (idOf(chosen) == idOf(previous)) {
        co_return Result<bool>::ok(false);
    }
    const int generation = ++m_answerInstructionGeneration;
    applyAnswerInstructionState(m_answerInstructions, chosen);
    notify();
    const Result<void> saved = co_await guarded(this, saveAnswerInstructionSnapshotInOrder(m_answerInstructions, idOf(chosen)));
    if (saved.isError()) {
        if (generation == m_answerInstructionGeneration) {
            applyAnswerInstructionState(m_answerInstructions, previous);
            notify();
        }
        co_return Result<bool>::error(saved.error());
    }
    if (generation == m_answerInstructionGeneration) {
        sendAnswerInstructionToServer(chosen ? chosen->description() : QString());
    }
    co_return Result<bool>::ok(true);
}

QCoro::Task<Result<bool>> CopilotViewModel::addInterviewAnswerInstruction(InterviewAnswerInstruction instruction)
{
    const InterviewAnswerInstruction normalized = instruction.normalized();
    if (const auto failure = answerInstructionValidationFailure(normalized)) {
        co_return Result<bool>::error(InterviewAnswerInstructionValidationException(*failure));
    }
    if (indexOfId(m_answerInstructions, normalized.id()) >= 0) {
        co_return Result<bool>::error(
            InterviewAnswerInstructionValidationException(InterviewAnswerInstructionValidationFailure::duplicateId));
    }
    QList<InterviewAnswerInstruction> newList = m_answerInstructions;
    newList.append(normalized);
    const std::optional<InterviewAnswerInstruction> current = m_settings.currentInterviewAnswerInstruction;
    const std::optional<InterviewAnswerInstruction> newCurrent = m_answerInstructions.isEmpty() ? std::optional(normalized) : current;
    co_return co_await applyAndPersistAnswerInstructionState(current, m_answerInstructions, newCurrent, newList);
}

QCoro::Task<Result<bool>> CopilotViewModel::updateInterviewAnswerInstruction(
    InterviewAnswerInstruction listed, InterviewAnswerInstruction edited)
{
    const qsizetype position = indexOfId(m_answerInstructions, listed.id());
    if (position < 0) {
        co_return Result<bool>::ok(false);
    }
    const InterviewAnswerInstruction updated = edited.copyWith(listed.id()).normalized();
    if (const auto failure = answerInstructionValidationFailure(updated)) {
        co_return Result<bool>::error(InterviewAnswerInstructionValidationException(*failure));
    }
    QList<InterviewAnswerInstruction> newList = m_answerInstructions;
    newList[position] = updated;
    const std::optional<InterviewAnswerInstruction> current = m_settings.currentInterviewAnswerInstruction;
    const std::optional<InterviewAnswerInstruction> newCurrent = idOf(current) == listed.id() ? std::optional(updated) : current;
    co_return co_await applyAndPersistAnswerInstructionState(current, m_answerInstructions, newCurrent, newList);
}

QCoro::Task<Result<bool>> CopilotViewModel::removeInterviewAnswerInstruction(InterviewAnswerInstruction instruction)
{
    const qsizetype position = indexOfId(m_answerInstructions, instruction.id());
    if (position < 0) {
        co_return Result<bool>::ok(false);
    }
    QList<InterviewAnswerInstruction> newList = m_answerInstructions;
    newList.removeAt(position);
    const std::optional<InterviewAnswerInstruction> current = m_settings.currentInterviewAnswerInstruction;
    std::optional<InterviewAnswerInstruction> newCurrent = current;
    if (idOf(current) == instruction.id()) {
        if (newList.isEmpty()) {
            newCurrent.reset();
        } else if (position < newList.size()) {
            newCurrent = newList.at(position);
        } else {
            newCurrent = newList.last();
        }
    }
    co_return co_await applyAndPersistAnswerInstructionState(current, m_answerInstructions, newCurrent, newList);
}

QCoro::Task<Result<bool>> CopilotViewModel::applyAndPersistAnswerInstructionState(
    std::optional<InterviewAnswerInstruction> previousCurrent, QList<InterviewAnswerInstruction> previousList,
    std::optional<InterviewAnswerInstruction> newCurrent, QList<InterviewAnswerInstruction> newList)
{
    GuardedPointer<CopilotViewModel> self(this);
    const int generation = ++m_answerInstructionGeneration;
    applyAnswerInstructionState(newList, newCurrent);
    notify();

    InterviewSharedPreferencesRepository &preferences = m_preferences;
    // Whether this operation is still the latest, read when the stored id fails.
    const auto isLatest = [self, generation] { return self && generation == self->m_answerInstructionGeneration; };
    SerialTaskQueue::Work work =
        [&preferences, isLatest, previousList, previousCurrent, newList, newCurrent]() -> QCoro::Task<Result<void>> {
            // no object to guard: a queued save of the application's preferences
            const Result<void> listSaved = co_await preferences.saveInterviewAnswerInstructions(newList);
            if (listSaved.isError()) {
                co_return listSaved;
            }
            // no object to guard: a queued save of the application's preferences
            const Result<void> idSaved = co_await preferences.saveCurrentInterviewAnswerInstructionId(idOf(newCurrent));
            if (idSaved.isError() && isLatest()) {
                // Put the stored list back in step with the stored id.
                // no object to guard: a queued save of the application's preferences
                const Result<void> listRestored = co_await preferences.saveInterviewAnswerInstructions(previousList);
                if (listRestored.isOk()) {
                    // no object to guard: a queued save of the application's preferences
                    co_await preferences.saveCurrentInterviewAnswerInstructionId(idOf(previousCurrent));
                }
            }
            co_return idSaved;
        };
    const Result<void> saved = co_await guarded(this, enqueueAnswerInstructionPersistence(std::move(work)));
    if (saved.isError()) {
        if (generation == m_answerInstructionGeneration) {
            applyAnswerInstructionState(previousList, previousCurrent);
            notify();
        }
        co_return Result<bool>::error(saved.error());
    }
    if (generation == m_answerInstructionGeneration) {
        const bool changed = idOf(previousCurrent) != idOf(newCurrent)
            || (previousCurrent && newCurrent && previousCurrent->description() != newCurrent->description());
        if (changed) {
            sendAnswerInstructionToServer(newCurrent ? newCurrent->description() : QString());
        }
    }
    co_return Result<bool>::ok(true);
}

} // namespace vq
