#pragma once

#include "platform/platform_channel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace vq {

// What the floating overlay card shows: one question of a live interview and its answer.
struct OverlayContent {
    int index = -1;
    int total = 0;
    QString question;
    QString answer;
    bool isLive = false;
    friend bool operator==(const OverlayContent &, const OverlayContent &) = default;
};

// The overlay's state, fed by native code over "com.tesvard.vasterquill/desktop_overlay_content":
// "setContent" replaces the content, "scrollBy" asks the card to move its answer. Every call from
// native code is answered with null; a value of the wrong type fails the call and changes nothing.
class OverlayContentViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the overlay's entry point")
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY contentChanged)
    Q_PROPERTY(bool showsPosition READ showsPosition NOTIFY contentChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY contentChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString answer READ answer NOTIFY contentChanged)
    // The answer as the card renders it (formulas as code, nothing that would be fetched).
    Q_PROPERTY(QString answerMarkdown READ answerMarkdown NOTIFY contentChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY contentChanged)

public:
    static constexpr const char *channelName = "com.tesvard.vasterquill/desktop_overlay_content";

    // `messenger` must outlive the view model.
    explicit OverlayContentViewModel(channels::BinaryMessenger &messenger, QObject *parent = nullptr);
    ~OverlayContentViewModel() override;

    // Installs the handler of native calls, then tells native code the overlay runs.
    void start();
    // Stops applying content (the view is gone).
    void detach() { m_attached = false; }

    [[nodiscard]] const std::optional<OverlayContent> &content() const { return m_content; }
    [[nodiscard]] bool hasContent() const { return m_content.has_value(); }
    [[nodiscard]] bool showsPosition() const;
    [[nodiscard]] QString positionText() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString answer() const { return m_content ? m_content->answer : QString(); }
    [[nodiscard]] QString answerMarkdown() const;
    [[nodiscard]] bool isLive() const { return m_content && m_content->isLive; }

    // The native side drags the overlay window.
    Q_INVOKABLE void startDragging();

    // Every run of white space made one blank, then trimmed.
    static QString oneLine(const QString &text);

    // The answer of a native call (null), or a PlatformException for a value of the wrong type.
    QVariant handleCall(const QString &method, const QVariant &arguments);

Q_SIGNALS:
    void contentChanged();
    // The index changed: the answer starts from the top again.
    void scrollToTopRequested();
    // Move the answer by dy × 0.6 of its visible height, within its range.
    void scrollByRequested(double dy);

private:
    void applyContent(std::optional<OverlayContent> content);

    PlatformMethodChannel m_channel;
    std::optional<OverlayContent> m_content;
    int m_lastAppliedIndex = -2;
    bool m_attached = true;
};

} // namespace vq
