#pragma once
// "Cell Emendation": switches the cell correction on or off and runs it.
// With "On" the user lists the wavelengths (A, B, C, ... at most seven, no
// two equal) and the number of cells; OK ("Emendation") starts the
// correction run, whose end switches the correction on with the new table.

#include <memory>
#include <vector>

#include "instrument/cell_emn_param.h"
#include "instrument/exam_messages.h"
#include "instrument/instrument_manager.h"
#include "kit/run_owner.h"
#include "kit/dialogs/language_dialog.h"

class QDoubleSpinBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QWidget;

namespace absorbix {

class PromptHandler;
class RunProgress;

class Workstation;
class TSysSettings;
class TCellEmendationExam;

class TFormCellEmendation : public LanguageDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWaves = 7;

    TFormCellEmendation(Workstation* ws, TSysSettings* settings, std::shared_ptr<TInstrumentRec> instrument,
                        QWidget* parent = nullptr);
    ~TFormCellEmendation() override;

    // Commands (bound to the buttons).
    void addClicked();
    void delClicked();
    void modifyClicked();
    void clearClicked();
    void okClicked();
    void cancelClicked();
    void handleMessage(const ExamMessage& m);

    const std::vector<int32_t>& waves() const { return param_.Waves; }
    const TCellEmnParam& param() const { return param_; }
    QRadioButton* onButton() const { return on_; }
    QRadioButton* offButton() const { return off_; }
    QDoubleSpinBox* waveEdit() const { return wave_; }
    QSpinBox* cellCountEdit() const { return cellCount_; }
    QTableWidget* waveGrid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    TExam* run() const { return run_.exam(); }
    // Percent done and time left of the correction run.
    RunProgress* progress() const { return progress_; }

protected:
    void retranslate() override;

private:
    bool busy() const;
    void showMode();
    void redrawGrid();
    void saveParam(bool on);

    Workstation* ws_ = nullptr;
    TSysSettings* settings_ = nullptr;
    std::shared_ptr<TInstrumentRec> instrument_;
    TCellEmnParam param_;
    RunOwner run_;
    TCellEmendationExam* exam_ = nullptr;
    PromptHandler* prompts_ = nullptr;
    bool started_ = false;
    QRadioButton* off_ = nullptr;
    QRadioButton* on_ = nullptr;
    QWidget* onPanel_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QDoubleSpinBox* wave_ = nullptr;
    QSpinBox* cellCount_ = nullptr;
    QPushButton* ok_ = nullptr;
    RunProgress* progress_ = nullptr;
};

}  // namespace absorbix
