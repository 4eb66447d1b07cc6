#pragma once
// The "Scan Mode" group of a parameter dialog: once, repeated a number of
// times, or (where the mode has it) without end, with the time between runs
// and the number of runs. Once sets both to 0 and disables them; choosing a
// series again brings back the values the dialog opened with.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QSpinBox;

namespace absorbix {

class TScanModeBox : public QGroupBox {
    Q_OBJECT
public:
    // `modes`: the radio buttons' captions, scan mode 0 first.
    TScanModeBox(const QStringList& modes, QWidget* parent = nullptr);

    // The values the dialog opens with; a mode beyond the buttons is the last.
    void setValues(int mode, int interval, int repeat);
    int mode() const;
    int interval() const;
    int repeat() const;

    QButtonGroup* modeGroup() const { return mode_; }
    QSpinBox* intervalBox() const { return interval_; }
    QSpinBox* repeatBox() const { return repeat_; }

private:
    void modeChanged();

    QButtonGroup* mode_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QSpinBox* repeat_ = nullptr;
    int initialInterval_ = 0;
    int initialRepeat_ = 0;
};

}  // namespace absorbix
