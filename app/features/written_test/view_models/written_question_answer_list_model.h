#pragma once

#include "interview/domain/written_test.h"

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vq {

// A question image decoded for the page, or why it could not be.
struct WrittenTestDecodedImage {
    QImage image;
    // Empty when the image decoded; else "加载失败" / "Failed to load", with ": " and the reason for
    // a text that is neither a data URL nor Base64.
    QString errorZh;
    QString errorEn;
};

// Reads a question image as the page shows it: a data URL's content, else the text after the first
// comma (or the whole text) as Base64.
WrittenTestDecodedImage decodeWrittenTestQuestionImage(const QString &text);

// The questions of a written test, oldest first, for the pager. Each image is decoded once, when
// its question is added: a streamed answer changes only the answer roles of its row.
class WrittenQuestionAnswerListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the written-test view model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        // The image text as received (QString).
        QuestionImgRole = Qt::UserRole + 1,
        // The answer so far, Markdown as received (QString).
        AnswerRole,
        // The decoded image (QImage, null when it could not be read).
        ImageRole,
        // "加载失败…" / "Failed to load…" when the image could not be read (QString, both forms
        // joined by a tab: the page picks one by the language).
        ImageErrorRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return int(m_rows.size()); }

    void append(const WrittenQuestionAnswer &answer);
    // Replaces the answer of row `row`; the image is kept.
    void setAnswer(int row, const QString &answer);
    [[nodiscard]] QList<WrittenQuestionAnswer> answers() const;
    // How many images were decoded so far (each once).
    [[nodiscard]] int decodedImages() const { return m_decoded; }

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        WrittenQuestionAnswer answer;
        WrittenTestDecodedImage image;
    };
    QList<Row> m_rows;
    int m_decoded = 0;
};

} // namespace vq
