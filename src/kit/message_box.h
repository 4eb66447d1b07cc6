#pragma once
// Message boxes of all windows: information, warning and error boxes with a
// fixed text and an OK button. Tests switch to recording mode: the boxes are
// then not shown, each is recorded and answers OK at once.

#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace absorbix {

enum class MessageKind { Information, Warning, Error, Question };

struct RecordedMessage {
    MessageKind kind = MessageKind::Information;
    QString text;
};

void InformationBox(QWidget* parent, const QString& text);
void WarningBox(QWidget* parent, const QString& text);
void ErrorBox(QWidget* parent, const QString& text);
void ShowMessage(QWidget* parent, MessageKind kind, const QString& text);

// A question with the given choices (Yes and No, or Save, Discard and
// Cancel). In recording mode it is recorded and answered by the answerer a
// test set, else with `unattended`.
enum class Answer { Yes, No, Save, Discard, Cancel };
Answer AskQuestion(QWidget* parent, const QString& title, const QString& text, const std::vector<Answer>& choices,
                   Answer unattended);
void SetQuestionAnswerer(std::function<Answer(const QString& text)> answerer);

// Recording mode (tests): on = boxes are recorded, not shown.
void SetMessageBoxRecording(bool on);
bool MessageBoxRecording();
const std::vector<RecordedMessage>& RecordedMessages();
void ClearRecordedMessages();
// Text of the last recorded box; empty when none.
QString LastRecordedMessage();

}  // namespace absorbix
