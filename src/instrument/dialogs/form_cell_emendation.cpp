/*
 * Dialog that switches the cell correction off or on and, when on, runs it. Parameters start from
 * the stored settings when present. OK with Off clears CellCorrOn and saves. OK with On checks the
 * wavelengths, derives the cells and reference position from the model, then starts or restarts
 * the run. WM_EXAM_DONE publishes the wavelengths and cells to the shared tables, sets CellCorrOn,
 * saves and closes. Cancel during a busy run stops it and clears the switch.
 */
#include "instrument/dialogs/form_cell_emendation.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <set>

#include "instrument/cell_emendation_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "instrument/cell_emn_settings.h"
#include "records/sys_settings.h"
#include "kit/dialogs/dialog_buttons.h"
#include "kit/dialogs/instrument_ready.h"
#include "kit/dialogs/wave_target_dialog.h"
#include "kit/language_file.h"
#include "kit/prompt_handler.h"
#include "kit/message_box.h"
#include "kit/run_progress.h"

namespace absorbix {

namespace {

// Largest cell count a correction can use on a holder.
int MaxCellCount(int typeId, int holder) { return CapabilitiesOf(typeId).MaxCorrectionCells(holder); }

}  // namespace

TFormCellEmendation::TFormCellEmendation(Workstation* ws, TSysSettings* settings,
                                         std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : LanguageDialog(parent), ws_(ws), settings_(settings), instrument_(std::move(instrument)) {
    setObjectName(QStringLiteral("FormCellEmendation"));
    setWindowTitle(QStringLiteral("Cell Emendation"));
    prompts_ = new PromptHandler(this, PromptHandler::Options{false});
    // GetInto leaves param_.RefPos untouched. Without stored data, param_ keeps its default lists.
    if (settings_ && CellEmnSettings(*settings_).Have()) CellEmnSettings(*settings_).GetInto(param_);

    auto* layout = new QVBoxLayout(this);
    auto* mode = new QGroupBox(QStringLiteral("Cell Emendation Mode"), this);
    mode->setObjectName(QStringLiteral("rgEmendationMode"));
    auto* ml = new QHBoxLayout(mode);
    off_ = new QRadioButton(QStringLiteral("Off"), mode);
    on_ = new QRadioButton(QStringLiteral("On"), mode);
    ml->addWidget(off_);
    ml->addWidget(on_);
    ml->addStretch(1);
    layout->addWidget(mode);

    onPanel_ = new QWidget(this);
    auto* pl = new QHBoxLayout(onPanel_);
    pl->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableWidget(0, 1, onPanel_);
    grid_->setObjectName(QStringLiteral("sgWaves"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Wavelength(nm)")});
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setMinimumSize(180, 200);
    pl->addWidget(grid_, 1);
    auto* side = new QGridLayout;
    auto* waveLabel = new QLabel(QStringLiteral("Wavelength(nm):"), onPanel_);
    waveLabel->setObjectName(QStringLiteral("lblWaveLength"));
    wave_ = new QDoubleSpinBox(onPanel_);
    wave_->setObjectName(QStringLiteral("edtWaveLength"));
    wave_->setDecimals(1);
    // Without a profile, the dialog falls back to 190–1100 nm, an 8-place holder and type id 0.
    double lo = 190, hi = 1100;
    int holder = 8, typeId = 0;
    if (instrument_ && instrument_->Profile) {
        lo = instrument_->Profile->WaveMin;
        hi = instrument_->Profile->WaveMax;
        holder = instrument_->Profile->CellCount;
        typeId = instrument_->Profile->TypeID;
    }
    wave_->setRange(lo, hi);
    // 546 nm is clamped into the model's range. A range of 600–1000 nm would start the editor at
    // 600.0.
    wave_->setValue(std::clamp(546.0, lo, hi));
    side->addWidget(waveLabel, 0, 0, 1, 2);
    side->addWidget(wave_, 1, 0, 1, 2);
    const char* names[4] = {"btnAdd", "btnDel", "btnModify", "btnClear"};
    const char* captions[4] = {"Add", "Del", "Modify", "Clear"};
    QPushButton* b[4];
    for (int i = 0; i < 4; ++i) {
        b[i] = new QPushButton(QString::fromLatin1(captions[i]), onPanel_);
        b[i]->setObjectName(QString::fromLatin1(names[i]));
        side->addWidget(b[i], 2 + i / 2, i % 2);
    }
    auto* countLabel = new QLabel(QStringLiteral("Cell Count:"), onPanel_);
    countLabel->setObjectName(QStringLiteral("lblCellCount"));
    cellCount_ = new QSpinBox(onPanel_);
    cellCount_->setObjectName(QStringLiteral("edtCellCount"));
    cellCount_->setRange(1, MaxCellCount(typeId, holder));
    // The stored list holds the reference place too (the holder's last place
    // or place 0, by model); the count is that of the sample cells.
    int stored = 0;
    // For example, if IsCorrectionReference marks place 8 on an 8-place holder, a stored list
    // {1,2,3,8} gives a count of 3.
    for (int32_t c : param_.Cells) stored += !CapabilitiesOf(typeId).IsCorrectionReference(c, holder);
    // At least 1, so an empty stored list still fits the spin box minimum.
    cellCount_->setValue(std::max(stored, 1));
    side->addWidget(countLabel, 4, 0, 1, 2);
    side->addWidget(cellCount_, 5, 0, 1, 2);
    side->setRowStretch(6, 1);
    pl->addLayout(side);
    layout->addWidget(onPanel_, 1);

    progress_ = new RunProgress(this);
    layout->addWidget(progress_);
    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    ok_ = buttons.ok;

    connect(b[0], &QPushButton::clicked, this, &TFormCellEmendation::addClicked);
    connect(b[1], &QPushButton::clicked, this, &TFormCellEmendation::delClicked);
    connect(b[2], &QPushButton::clicked, this, &TFormCellEmendation::modifyClicked);
    connect(b[3], &QPushButton::clicked, this, &TFormCellEmendation::clearClicked);
    connect(ok_, &QPushButton::clicked, this, &TFormCellEmendation::okClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &TFormCellEmendation::cancelClicked);
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int) {
        // Waves are kept in tenths of a nanometre, so clicking a row holding 6500 puts 650.0 in
        // the editor.
        if (row >= 0 && row < static_cast<int>(param_.Waves.size())) wave_->setValue(param_.Waves[row] / 10.0);
    });

    bool corrOn = false;
    {
        auto lock = Tables().lock();
        corrOn = Tables().CellCorrOn;
    }
    (corrOn ? on_ : off_)->setChecked(true);
    // The choice cannot change while the instrument is busy.
    for (QRadioButton* r : {on_, off_})
        connect(r, &QRadioButton::clicked, this, [this, corrOn] {
            // While busy, the radio buttons snap back to the shared switch, so showMode below
            // redraws the mode that is really in force.
            if (busy()) {
                auto lock = Tables().lock();
                (Tables().CellCorrOn ? on_ : off_)->setChecked(true);
            }
            showMode();
        });
    (void)corrOn;

    // Without a workstation there is no run object. okClicked then passes false to
    // InstrumentReadyToRun.
    if (ws_) exam_ = run_.create<TCellEmendationExam>(this, ws_->createPort(), instrument_, this,
                                                      &TFormCellEmendation::handleMessage);
    redrawGrid();
    showMode();
    resize(420, 380);
}

TFormCellEmendation::~TFormCellEmendation() { run_.release(); }

// Only an attached instrument whose status is isBusy counts as busy.
bool TFormCellEmendation::busy() const { return instrument_ && instrument_->status() == isBusy; }

void TFormCellEmendation::retranslate() { showMode(); }

void TFormCellEmendation::showMode() {
    const bool on = on_->isChecked();
    onPanel_->setVisible(on);
    // In On mode, OK starts the correction run, and its caption says so.
    ok_->setText(on ? UiText2(QStringLiteral("Emendation"), QStringLiteral("校正")) : UiText2(QStringLiteral("OK"), QStringLiteral("确定")));
    adjustSize();
}

void TFormCellEmendation::redrawGrid() {
    grid_->setRowCount(static_cast<int>(param_.Waves.size()));
    for (int i = 0; i < grid_->rowCount(); ++i) {
        // Rows are labelled A, B, C… in list order.
        grid_->setVerticalHeaderItem(i, new QTableWidgetItem(QString(QChar('A' + i))));
        grid_->setItem(i, 0, new QTableWidgetItem(QString::number(param_.Waves[i] / 10.0, 'f', 1)));
    }
}

void TFormCellEmendation::addClicked() {
    if (busy()) return;
    // The list never grows past kMaxWaves through Add.
    if (static_cast<int>(param_.Waves.size()) >= kMaxWaves) {
        InformationBox(this, UiText(QStringLiteral("M31"), QStringLiteral("Not Valid!")));
        return;
    }
    // Add accepts duplicates; OK rejects them before any run.
    param_.Waves.push_back(TenthsOfNm(wave_->value()));
    redrawGrid();
}

void TFormCellEmendation::delClicked() {
    if (busy()) return;
    const int row = grid_->currentRow();
    // The last remaining wavelength is never removed.
    if (param_.Waves.size() > 1 && row >= 0 && row < static_cast<int>(param_.Waves.size()))
        param_.Waves.erase(param_.Waves.begin() + row);
    redrawGrid();
}

void TFormCellEmendation::modifyClicked() {
    if (busy()) return;
    const int row = grid_->currentRow();
    if (row < 0 || row >= static_cast<int>(param_.Waves.size())) return;
    param_.Waves[row] = TenthsOfNm(wave_->value());
    redrawGrid();
}

void TFormCellEmendation::clearClicked() {
    if (busy()) return;
    // Clear can leave the list empty; OK in On mode then asks for a wavelength.
    param_.Waves.clear();
    redrawGrid();
}

void TFormCellEmendation::saveParam(bool on) {
    param_.FCellEmnONOFF = on;
    if (settings_) {
        // Set replaces the stored record, and Save writes the whole store out.
        CellEmnSettings(*settings_).Set(param_);
        settings_->Save();
    }
}

void TFormCellEmendation::okClicked() {
    // Off needs no instrument: the switch is cleared and saved at once.
    if (off_->isChecked()) {
        {
            auto lock = Tables().lock();
            Tables().CellCorrOn = false;
        }
        saveParam(false);
        accept();
        return;
    }
    if (param_.Waves.empty()) {
        InformationBox(this, UiText(QStringLiteral("M29"), QStringLiteral("No Wavelength added!")));
        return;
    }
    // A duplicate shrinks the set. For example, {6500,6500,7500} gives a set of 2 against a list
    // of 3.
    if (std::set<int32_t>(param_.Waves.begin(), param_.Waves.end()).size() != param_.Waves.size()) {
        InformationBox(this, UiText(QStringLiteral("M32"), QStringLiteral("Error,Same Wavelength!")));
        return;
    }
    const int typeId = instrument_ ? instrument_->typeId() : 0;
    const int holder = instrument_ && instrument_->Profile ? instrument_->Profile->CellCount : 0;
    // Cells are recomputed on every On run from the holder size and the spin box, not taken from
    // the stored list. Without a profile, the holder size is 0.
    param_.Cells = TCellEmendationExam::CellListFromCount(typeId, holder, cellCount_->value());
    param_.RefPos = TCellEmnParam::RefPosFor(typeId, holder);
    // exam_ is dereferenced below only after this check has been given whether a run object
    // exists.
    if (!InstrumentReadyToRun(this, instrument_, exam_ != nullptr)) return;
    exam_->Param = param_;
    progress_->begin();
    // The first attempt uses Start and later ones use Restart. started_ is set even on failure, so
    // a retry after a failed port open goes through Restart.
    const bool ok = started_ ? exam_->Restart() : exam_->Start();
    started_ = true;
    if (!ok) {
        progress_->cancel();
        prompts_->startFailed(*exam_);
    }
}

void TFormCellEmendation::handleMessage(const ExamMessage& m) {
    // Progress sees every message before the prompt handler may consume it.
    if (exam_) progress_->track(m, *exam_);
    if (exam_ && prompts_->handle(m, *exam_)) return;
    switch (m.id) {
    case WM_EXAM_DONE: {
        {
            auto lock = Tables().lock();
            Tables().CellCorrOn = true;
            // These are the lists ApplyCellCorrection indexes with the readings now in
            // CellCorrTable, so they must match the run that just ended.
            Tables().CellCorrWaves = param_.Waves;
            Tables().CellCorrCells = param_.Cells;
        }
        saveParam(true);
        // The run is released and exam_ cleared before closing, so no later message reaches a
        // finished run.
        run_.release();
        exam_ = nullptr;
        accept();
        break;
    }
    case WM_EXAM_LINK_LOST:
        prompts_->linkLost(m);
        break;
    default:
        break;
    }
}

void TFormCellEmendation::cancelClicked() {
    if (busy() && exam_) {
        exam_->Stop();
        auto lock = Tables().lock();
        // A stopped run may have left CellCorrTable partly filled, so the correction is switched
        // off.
        Tables().CellCorrOn = false;
    }
    reject();
}

}  // namespace absorbix
