#pragma once
// The dialog "Spectrum Conversion": the operation, and for "Derivative" the
// delta lambda and the order.

#include <QStringList>

#include "modes/spectrum/spectrum_param.h"
#include "kit/dialogs/language_dialog.h"
#include "modes/spectrum/spectrum_processing_types.h"

class QButtonGroup;
class QComboBox;

namespace absorbix {

class TFormSpectrumConversion : public LanguageDialog {
    Q_OBJECT
public:
    // The dialog for a source page measured with `source`.
    explicit TFormSpectrumConversion(const TSpectrumExamParam& source, QWidget* parent = nullptr);
    // The same choices over another x: the derivative's spacing is labelled
    // `deltaLabel` and offers `deltas` (the kinetics window: "Delta t:" with
    // 1, 2, 5 and 10).
    TFormSpectrumConversion(const QString& deltaLabel, const QStringList& deltas, QWidget* parent = nullptr);

    // The delta lambda values offered for a page: with s = Stepping / 10,
    // a = Trunc(WaveMin / 10), b = Trunc(WaveMax / 10), the value i² x s x 5
    // for i = 0 ... 4 while b - a >= i² x s x 10, in shortest decimal form.
    static QStringList DeltaLambdaList(const TSpectrumExamParam& source);

    TConversionChoice choice() const;
    void setKind(TConversionKind kind);

    QButtonGroup* kindGroup() const { return kinds_; }
    QComboBox* deltaBox() const { return delta_; }
    QComboBox* orderBox() const { return order_; }

private:
    void updateEnables();

    QButtonGroup* kinds_ = nullptr;
    QComboBox* delta_ = nullptr;
    QComboBox* order_ = nullptr;
};

}  // namespace absorbix
