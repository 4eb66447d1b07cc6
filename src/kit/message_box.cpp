/*
 * Shows the program's message boxes and questions or, while recording is on, records them instead,
 * in one recorder shared by the whole process. ShowMessage and AskQuestion both check the recorder
 * first, and the three box helpers only choose the kind. In recording mode a question returns what
 * the test's answerer gives, or the caller's unattended answer. RecordedMessages,
 * LastRecordedMessage and ClearRecordedMessages read or empty that same list, which stays as it is
 * across calls until one of them changes it.
 */
#include "kit/message_box.h"

#include <QAbstractButton>
#include <QMessageBox>

#include "kit/language_file.h"

namespace absorbix {

namespace {

// The recording switch, the messages recorded in order, and the test's answerer for questions;
// while the answerer is empty, questions get their unattended answer.
struct Recorder {
    bool on = false;
    std::vector<RecordedMessage> messages;
    std::function<Answer(const QString&)> answerer;
};

// A function-local static: the recorder is built on first use, and every caller in the process
// shares it.
Recorder& TheRecorder() {
    static Recorder r;
    return r;
}

// The caption for a box of the given kind; the question's caption comes through UiText with its
// key, where the others use UiText2.
QString Title(MessageKind kind) {
    switch (kind) {
    case MessageKind::Information:
        return UiText2(QStringLiteral("Information"), QStringLiteral("信息"));
    case MessageKind::Warning:
        return UiText2(QStringLiteral("Warning"), QStringLiteral("警告"));
    case MessageKind::Error:
        return UiText2(QStringLiteral("Error"), QStringLiteral("错误"));
    case MessageKind::Question:
        return UiText(QStringLiteral("M17"), QStringLiteral("Ask"));
    }
    // Reached only for a value outside the enum; the box then has an empty caption.
    return {};
}

}  // namespace

void ShowMessage(QWidget* parent, MessageKind kind, const QString& text) {
    Recorder& r = TheRecorder();
    // Recording keeps the kind and text and shows nothing, so the call returns at once, as if OK
    // had been pressed.
    if (r.on) {
        r.messages.push_back({kind, text});
        return;
    }
    // Errors, and any other kind passed here, get the critical icon.
    QMessageBox::Icon icon = kind == MessageKind::Information ? QMessageBox::Information
                             : kind == MessageKind::Warning   ? QMessageBox::Warning
                                                              : QMessageBox::Critical;
    QMessageBox box(icon, Title(kind), text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(UiText2(QStringLiteral("OK"), QStringLiteral("确定")));
    box.exec();
}

Answer AskQuestion(QWidget* parent, const QString& title, const QString& text, const std::vector<Answer>& choices,
                   Answer unattended) {
    Recorder& r = TheRecorder();
    if (r.on) {
        r.messages.push_back({MessageKind::Question, text});
        // Recorded with kind Question. For example, with no answerer set and `unattended` Cancel,
        // the call returns Cancel without showing anything.
        return r.answerer ? r.answerer(text) : unattended;
    }
    // An empty title falls back to the Question caption.
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? Title(MessageKind::Question) : title, text,
                    QMessageBox::NoButton, parent);
    struct Choice {
        Answer answer;
        QMessageBox::StandardButton button;
        const char* english;
        const char* translated;
    };
    // Links each Answer to its Qt button and its two texts; a choice missing from this table adds
    // no button.
    static const Choice kChoices[] = {
        {Answer::Yes, QMessageBox::Yes, "Yes", "是"},
        {Answer::No, QMessageBox::No, "No", "否"},
        {Answer::Save, QMessageBox::Save, "Save", "保存"},
        {Answer::Discard, QMessageBox::Discard, "Discard", "不保存"},
        {Answer::Cancel, QMessageBox::Cancel, "Cancel", "取消"},
    };
    // Buttons follow the order of `choices`, and each one is relabelled.
    for (Answer a : choices)
        for (const Choice& c : kChoices)
            if (c.answer == a) {
                box.addButton(c.button);
                box.button(c.button)->setText(
                    UiText2(QString::fromLatin1(c.english), QString::fromUtf8(c.translated)));
            }
    // exec returns the standard button that was clicked, which is mapped back through the same
    // table.
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& c : kChoices)
        if (c.button == clicked) return c.answer;
    // When exec's result matches none of the table's buttons, the answer is the last choice, or
    // `unattended` when there were no choices.
    return choices.empty() ? unattended : choices.back();
}

// Kept across recording switches; an empty function brings back the unattended answers.
void SetQuestionAnswerer(std::function<Answer(const QString& text)> answerer) {
    TheRecorder().answerer = std::move(answerer);
}

void InformationBox(QWidget* parent, const QString& text) { ShowMessage(parent, MessageKind::Information, text); }
void WarningBox(QWidget* parent, const QString& text) { ShowMessage(parent, MessageKind::Warning, text); }
void ErrorBox(QWidget* parent, const QString& text) { ShowMessage(parent, MessageKind::Error, text); }

// Turning recording off keeps the recorded list; only ClearRecordedMessages empties it.
void SetMessageBoxRecording(bool on) { TheRecorder().on = on; }
bool MessageBoxRecording() { return TheRecorder().on; }
const std::vector<RecordedMessage>& RecordedMessages() { return TheRecorder().messages; }
void ClearRecordedMessages() { TheRecorder().messages.clear(); }
QString LastRecordedMessage() {
    const auto& m = TheRecorder().messages;
    return m.empty() ? QString() : m.back().text;
}

}  // namespace absorbix
