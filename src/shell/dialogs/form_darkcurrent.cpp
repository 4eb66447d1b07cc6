/*
 * Builds the dark current dialog and drives one dark current run at a time through run_. measure
 * clears the shared dark table, resets measuredWave_ and starts a TDarkcurrentExam at the
 * wavelength shown in tenths of nm. handleMessage appends each reading to the memo, and when the
 * run is done records the wavelength it measured. okClicked compares that wavelength with the one
 * shown: on a match it accepts; otherwise it measures and sets closeWhenDone_, so that the end of
 * the run closes the dialog. done stops a running run and frees it before closing.
 */
#include "shell/dialogs/form_darkcurrent.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "instrument/darkcurrent_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/dialogs/dialog_buttons.h"
#include "kit/prompt_handler.h"
#include "kit/dialogs/instrument_ready.h"
#include "kit/dialogs/wave_target_dialog.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

TFormDarkcurrent::TFormDarkcurrent(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : LanguageDialog(parent), ws_(ws), instrument_(std::move(instrument)) {
    prompts_ = new PromptHandler(this, PromptHandler::Options{false});
    setObjectName(QStringLiteral("FormDarkcurrent"));
    setWindowTitle(QStringLiteral("Dark Current Correct"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(this);

    auto* mode = new QGroupBox(QStringLiteral("Dark Crurrent Correct  Mode"), this);
    mode->setObjectName(QStringLiteral("rgDarkMode"));
    auto* ml = new QHBoxLayout(mode);
    off_ = new QRadioButton(QStringLiteral("OFF"), mode);
    on_ = new QRadioButton(QStringLiteral("ON"), mode);
    off_->setChecked(true);
    ml->addWidget(off_);
    ml->addWidget(on_);
    ml->addStretch(1);
    layout->addWidget(mode);

    auto* grid = new QGridLayout;
    auto* waveLabel = new QLabel(QStringLiteral("Wavelength(nm):"), this);
    waveLabel->setObjectName(QStringLiteral("lblWaveLength"));
    wave_ = new QDoubleSpinBox(this);
    wave_->setObjectName(QStringLiteral("edtWaveLength"));
    wave_->setDecimals(1);
    wave_->setRange(190, 1100);
    wave_->setSingleStep(0.1);
    wave_->setValue(500);
    // The label shows the instrument profile's limits when there is a profile, while the spin box
    // keeps the fixed 190 to 1100 range.
    int lo = 190, hi = 1100;
    if (instrument_ && instrument_->Profile) {
        lo = instrument_->Profile->WaveMin;
        hi = instrument_->Profile->WaveMax;
    }
    range_ = new QLabel(QStringLiteral("%1~%2nm").arg(lo).arg(hi), this);
    grid->addWidget(waveLabel, 0, 0);
    grid->addWidget(wave_, 0, 1);
    grid->addWidget(range_, 0, 2);
    layout->addLayout(grid);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("memDark"));
    memo_->setReadOnly(true);
    memo_->setMinimumHeight(160);
    layout->addWidget(memo_, 1);

    auto* clear = new QPushButton(QStringLiteral("Clear"), this);  // made first: first in the tab order
    clear->setObjectName(QStringLiteral("btnClear"));
    measure_ = new QPushButton(QStringLiteral("Measure"), this);
    measure_->setObjectName(QStringLiteral("btnMeasure"));
    const DialogButtonRow buttons =
        AddOkCancelRow(this, layout, QStringLiteral("OK"), QStringLiteral("btnOK"), /*okIsDefault=*/false);
    buttons.row->insertWidget(0, clear);
    buttons.row->insertWidget(1, measure_);
    connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
    connect(measure_, &QPushButton::clicked, this, &TFormDarkcurrent::measureClicked);
    // Only "ON" measures.
    measure_->setEnabled(false);
    // Measure is enabled exactly while ON is checked.
    connect(on_, &QRadioButton::toggled, measure_, &QPushButton::setEnabled);
    connect(buttons.ok, &QPushButton::clicked, this, &TFormDarkcurrent::okClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(360, 340);
}

TFormDarkcurrent::~TFormDarkcurrent() { run_.release(); }

// A run counts as measuring only while it exists and its state is esRunning; a finished run that
// is still owned does not block OK or Measure.
bool TFormDarkcurrent::measuring() const { return run_ && run_.exam()->ExamState == esRunning; }

void TFormDarkcurrent::okClicked() {
    if (measuring()) {
        ErrorBox(this, MessageText(kMsgRunning));
        return;
    }
    if (!on_->isChecked()) {
        // The dark table is shared with the runs, so it is emptied under its lock.
        auto lock = Tables().lock();
        Tables().DarkTable.clear();
    } else if (measuredWave_ != TenthsOfNm(wave_->value())) {
        // "ON" without readings at this wavelength: measure first; the
        // run's end closes the dialog.
        closeWhenDone_ = measure();
        // closeWhenDone_ is true only if a run actually started; if it did not, the dialog stays
        // open.
        return;
    }
    // ON with readings at the wavelength shown: the table keeps them, for example 500.0 nm
    // measured gives 5000 tenths and a shown 500.0 matches.
    accept();
}

void TFormDarkcurrent::measureClicked() { measure(); }

bool TFormDarkcurrent::measure() {
    if (!on_->isChecked()) return false;
    if (measuring()) {
        ErrorBox(this, MessageText(kMsgRunning));
        return false;
    }
    if (!InstrumentReadyToRun(this, instrument_)) return false;
    if (!ws_) return false;
    {
        auto lock = Tables().lock();
        // Old readings are dropped before the run starts, so the table never mixes two
        // wavelengths.
        Tables().DarkTable.clear();
    }
    // Zero until the run reports done, so OK cannot accept half-filled readings; changing the
    // wavelength to 510.0 (5100 tenths) after measuring at 500.0 (5000) also forces a new
    // measurement.
    measuredWave_ = 0;
    const int tenths = TenthsOfNm(wave_->value());
    memo_->appendPlainText(UiText2(QStringLiteral("Wavelength: "), QStringLiteral("波长：")) +
                           QString::number(wave_->value(), 'f', 1));
    auto* exam = run_.create<TDarkcurrentExam>(this, ws_->createPort(), instrument_, this,
                                                &TFormDarkcurrent::handleMessage);
    // The wavelength is set before Start so the run measures where the memo says.
    exam->DarkWave = tenths;
    if (!exam->Start()) {
        prompts_->startFailed(*exam);
        // A run that failed to start is freed at once, so the next Measure creates a fresh one.
        run_.release();
        return false;
    }
    return true;
}

void TFormDarkcurrent::done(int r) {
    // Closing while the dark current is measured stops the run, so the
    // instrument is not left busy.
    if (measuring()) run_->Stop();
    run_.release();
    // Cleared so that a run started after reopening does not close the dialog by itself.
    closeWhenDone_ = false;
    LanguageDialog::done(r);
}

void TFormDarkcurrent::handleMessage(const ExamMessage& m) {
    switch (m.id) {
    case WM_EXAM_POINT:
        // lParam carries the bits of a float reading, shown with seven significant digits.
        memo_->appendPlainText(QString::number(FloatFromBits(m.lParam), 'g', 7));
        break;
    case WM_ASK_BLACK:
        if (run_) prompts_->handle(m, *run_.exam());
        break;
    case WM_EXAM_DONE:
        // The measured wavelength is taken from the run before it is freed, and only on a done
        // message; a lost link leaves measuredWave_ at zero.
        if (run_) measuredWave_ = run_.as<TDarkcurrentExam>()->DarkWave;
        run_.release();
        if (closeWhenDone_) accept();
        break;
    case WM_EXAM_LINK_LOST:
        // After a lost link, OK must not close on a run that will not finish.
        closeWhenDone_ = false;
        prompts_->linkLost(m);
        run_.release();
        break;
    default:
        break;
    }
}

}  // namespace absorbix
