#pragma once
// The dialog "Spectrum Arithmetic": two spectrum pages and an operator. OK
// needs the two pages' parameter records to agree in range, step and data
// mode; otherwise it shows "Parameters are not matching" and stays open.
// The kinetics window uses it over its pages as "Kinetics Arithmetic".

#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "modes/spectrum/spectrum_param.h"
#include "kit/dialogs/language_dialog.h"

class QComboBox;

namespace absorbix {

class TFormSpectrumArithmetic : public LanguageDialog {
    Q_OBJECT
public:
    // One caption and parameter record per spectrum page, in page order (a
    // page without a record never matches).
    TFormSpectrumArithmetic(const QStringList& captions, const std::vector<std::optional<TSpectrumExamParam>>& params,
                            QWidget* parent = nullptr);
    // The same over pages of another kind: `matching` says whether pages a
    // and b (indexes into `captions`) can be combined.
    TFormSpectrumArithmetic(const QStringList& captions, std::function<bool(int, int)> matching,
                            const QString& objectName, const QString& title, QWidget* parent = nullptr);

    void okClicked();
    int first() const;   // page index of "Spectrum 1："
    int second() const;  // page index of "Spectrum 2："
    int op() const;      // TSpectrumArithmetic::Operator

    QComboBox* firstBox() const { return first_; }
    QComboBox* secondBox() const { return second_; }
    QComboBox* operatorBox() const { return op_; }

private:
    std::function<bool(int, int)> matching_;
    QComboBox* first_ = nullptr;
    QComboBox* second_ = nullptr;
    QComboBox* op_ = nullptr;
};

}  // namespace absorbix
