#include "kit/dialogs/form_set_sample_pos.h"

#include <QPushButton>

#include "kit/language_file.h"

namespace absorbix {

TFormSetSamplePos::TFormSetSamplePos(int cellNo, int currentCell, bool reference, QWidget* parent)
    : TPromptDialog(QStringLiteral("FormSetSamplePos"), PromptText(cellNo, reference, false), true, parent),
      cellNo_(cellNo),
      currentCell_(currentCell),
      reference_(reference) {}

QString TFormSetSamplePos::PromptText(int cellNo, bool reference, bool languageFile) {
    if (cellNo != 0) {
        // The prompt is fixed text: no space between the number and "to".
        return languageFile ? QStringLiteral("请将 %1 号比色皿拉入光路!").arg(cellNo)
                            : QStringLiteral("Please set NO. %1to the Position!").arg(cellNo);
    }
    if (reference)
        return languageFile ? QStringLiteral("请将参比拉入光路!")
                            : QStringLiteral("Please set the REFERENCE position.........");
    return QStringLiteral("Please set the SAMPLE position.........");
}

void TFormSetSamplePos::retranslate() {
    const bool lang = UseLanguageFile();
    // The sample-position text of the language file stays as the file set it.
    if (cellNo_ != 0 || reference_ || !lang) setText(PromptText(cellNo_, reference_, lang));
    if (lang && okButton()) okButton()->setText(QStringLiteral("确定"));
}

}  // namespace absorbix
