#pragma once

#include "knowledge_base/view_models/knowledge_base_view_model.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

namespace vq {

class AppAnalyticsService;
class Clock;
class InterviewRepository;
class KnowledgeBaseQuestionIndex;
class Navigator;
class NotificationManager;
class OrderRepository;
class UserRepository;

// The state of the write-my-answer view: one interview question answered in the user's own words
// and stored in the knowledge base. Its texts are Chinese whatever the language.
//
// The answer is held, limited and counted in Unicode code points, the unit the knowledge base
// stores: text beyond 1000 code points is refused (cut without splitting a user-perceived
// character), so what the user sees is exactly what is stored.
//
// The view closes only through closeRequested: true after a store, false after a close that was
// allowed (nothing written, or the discard confirmed). canPop() is its back guard.
class WriteMyAnswerState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by showWriteMyAnswer")
    Q_PROPERTY(QString question READ question CONSTANT)
    Q_PROPERTY(QString topic READ topic CONSTANT)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer NOTIFY answerChanged)
    Q_PROPERTY(int answerLength READ answerLength NOTIFY answerChanged)
    Q_PROPERTY(bool atLimit READ atLimit NOTIFY answerChanged)
    Q_PROPERTY(bool hasAnswer READ hasAnswer NOTIFY answerChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged)
    Q_PROPERTY(bool full READ full NOTIFY stateChanged)
    Q_PROPERTY(bool hasSnapshot READ hasSnapshot NOTIFY stateChanged)
    Q_PROPERTY(QString usageText READ usageText NOTIFY stateChanged)
    Q_PROPERTY(vq::KnowledgeBaseViewModel *viewModel READ viewModel CONSTANT)

public:
    static constexpr int answerMaxRunes = 1000;

    struct Services {
        Navigator &navigator;
        Clock &clock;
        NotificationManager *notifications = nullptr;
    };

    // `viewModel` must outlive this state.
    WriteMyAnswerState(KnowledgeBaseViewModel &viewModel, Services services, const QString &question, const QString &topic,
                       QObject *parent = nullptr);
    ~WriteMyAnswerState() override;

    // The question cut to 200 code points, as shown and stored.
    [[nodiscard]] QString question() const { return m_question; }
    // The topic trimmed; empty shows no topic line.
    [[nodiscard]] QString topic() const { return m_topic; }
    [[nodiscard]] QString answer() const { return m_answer; }
    // Takes `text` cut to 1000 code points; the field shows answer() when it differs from `text`.
    void setAnswer(const QString &text);
    // Code points of the answer.
    [[nodiscard]] int answerLength() const { return m_answerLength; }
    [[nodiscard]] bool atLimit() const { return m_answerLength >= answerMaxRunes; }
    [[nodiscard]] bool hasAnswer() const { return !m_answer.trimmed().isEmpty(); }
    [[nodiscard]] bool saving() const { return m_saving; }
    // The answer is not blank and the knowledge base has room (or its capacity is not known yet).
    [[nodiscard]] bool canSave() const;
    // A capacity was read and leaves no room.
    [[nodiscard]] bool full() const;
    [[nodiscard]] bool hasSnapshot() const;
    // "知识库已用 <total> / <limit> 条" while there is room, else empty.
    [[nodiscard]] QString usageText() const;
    [[nodiscard]] KnowledgeBaseViewModel *viewModel() const { return m_viewModel; }

    // Whether a pop may pass at once: closing was allowed, or nothing is written and nothing stored.
    Q_INVOKABLE [[nodiscard]] bool canPop() const;
    // "存进知识库".
    Q_INVOKABLE void save();
    // The close button, Escape, or a refused pop: asks first when an answer is written.
    Q_INVOKABLE void requestClose();
    // The answer of "放弃这段回答？": true ("放弃") closes with false; anything else keeps the view.
    Q_INVOKABLE void answerDiscard(bool discard);
    // "扩容": the capacity purchase with this view model; the capacity is read again afterwards.
    Q_INVOKABLE void expandCapacity();
    // The view has gone: nothing more is shown or asked.
    void markClosed() { m_closed = true; }

Q_SIGNALS:
    void answerChanged();
    void savingChanged();
    void stateChanged();
    // Asks "放弃这段回答？"; answered through answerDiscard.
    void discardConfirmationRequested();
    void closeRequested(bool saved);

private:
    QCoro::Task<void> saveFlow();
    QCoro::Task<void> expandFlow();
    void close(bool saved);

    KnowledgeBaseViewModel *m_viewModel;
    Services m_services;
    QString m_question;
    QString m_topic;
    QString m_answer;
    int m_answerLength = 0;
    bool m_saving = false;
    bool m_closingAllowed = false;
    bool m_closed = false;
};

// showWriteMyAnswer(question, index, topic): the write-my-answer view with a knowledge-base view
// model of its own (made here, disposed when the view closes), as a dialog on expanded layouts and
// as a full-screen page ("write_my_answer") otherwise. True when the answer was stored; the
// question is then marked saved in `index`.
class WriteMyAnswerPresenter
{
public:
    struct Services {
        AppAnalyticsService &analytics;
        InterviewRepository &interview;
        OrderRepository &orders;
        UserRepository &users;
        Clock &clock;
        NotificationManager *notifications = nullptr;
    };

    explicit WriteMyAnswerPresenter(Services services);
    ~WriteMyAnswerPresenter();

    QCoro::Task<bool> showWriteMyAnswer(Navigator &navigator, QString question, QPointer<KnowledgeBaseQuestionIndex> index, QString topic,
                                        bool expanded);

private:
    Services m_services;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace vq
