/*
 * Keeps four framed labels in step with the current instrument's known state. A 300 ms timer calls
 * refresh, which reads the record's Known fields, or uses dashes when no linked instrument exists.
 * refresh also hides the D2 and change-over labels for models without lamp controls.
 * queryInstrument starts a TStatusQueryExam run in query_, and its messages reach onQueryMessage.
 * onQueryMessage releases the run, refreshes at once and passes a lost link on through linkLost.
 */
#include "shell/instrument_status_pane.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

#include "instrument/status_query_exam.h"
#include "instrument/workstation.h"
#include "kit/language_file.h"

namespace absorbix {

namespace {

constexpr int kRefreshMs = 300;
const QString kDash = QStringLiteral("—");

// Zero or less means no known value and shows a dash; 2537 shows "253.7 nm".
QString Nanometres(int tenths) {
    return tenths > 0 ? QString::number(tenths / 10.0, 'f', 1) + QStringLiteral(" nm") : kDash;
}

// Any state other than the four named ones, including the lsUnknown that refresh uses when
// unlinked, shows a dash.
QString LampText(int8_t state) {
    switch (state) {
    case lsOff: return UiText2(QStringLiteral("Off"), QStringLiteral("关"));
    case lsOn: return UiText2(QStringLiteral("On"), QStringLiteral("开"));
    case lsWarmingUp: return UiText2(QStringLiteral("Warming up"), QStringLiteral("预热中"));
    case lsFault: return UiText2(QStringLiteral("Error"), QStringLiteral("故障"));
    default: return kDash;
    }
}

QLabel* PaneLabel(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::StyledPanel);
    l->setContentsMargins(4, 0, 4, 0);
    return l;
}

}  // namespace

TInstrumentStatusPane::TInstrumentStatusPane(Workstation* ws, QWidget* parent) : QWidget(parent), ws_(ws) {
    setObjectName(QStringLiteral("InstrumentStatusPane"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    wave_ = PaneLabel("lblCurrentWave", this);
    d2_ = PaneLabel("lblD2Lamp", this);
    w_ = PaneLabel("lblWLamp", this);
    changeover_ = PaneLabel("lblChangeover", this);
    for (QLabel* l : {wave_, d2_, w_, changeover_}) layout->addWidget(l);
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMs);
    connect(timer_, &QTimer::timeout, this, &TInstrumentStatusPane::refresh);
    timer_->start();
    // One refresh now fills the labels before the first timer tick.
    refresh();
}

void TInstrumentStatusPane::refresh() {
    auto inst = ws_ ? ws_->current() : nullptr;
    // Without a link nothing of the instrument is known for sure.
    const bool linked = inst && inst->status() != isOffline;
    // Each field is read once per refresh, and the label texts below are built from these values.
    const int wave = linked ? inst->Known.Wave.load() : 0;
    const int changeover = linked ? inst->Known.Changeover.load() : 0;
    const int8_t d2 = linked ? inst->Known.D2Lamp.load() : int8_t(lsUnknown);
    const int8_t w = linked ? inst->Known.WLamp.load() : int8_t(lsUnknown);
    wave_->setText(UiText2(QStringLiteral("WL: "), QStringLiteral("波长: ")) + Nanometres(wave));
    d2_->setText(UiText2(QStringLiteral("D2: "), QStringLiteral("氘灯: ")) + LampText(d2));
    w_->setText(UiText2(QStringLiteral("W: "), QStringLiteral("钨灯: ")) + LampText(w));
    changeover_->setText(UiText2(QStringLiteral("Changeover: "), QStringLiteral("换灯波长: ")) + Nanometres(changeover));
    // With no current instrument, the lamp labels stay visible and show dashes.
    const bool lamps = !inst || inst->Capabilities().OffersLampControls;
    d2_->setVisible(lamps);
    changeover_->setVisible(lamps);
}

bool TInstrumentStatusPane::queryInstrument() {
    auto inst = ws_ ? ws_->current() : nullptr;
    // A query is refused while one is still owned, so at most one query runs at a time.
    if (!inst || inst->status() != isReady || query_) return false;
    auto* run = query_.create<TStatusQueryExam>(this, ws_->createPort(), inst, this,
                                                &TInstrumentStatusPane::onQueryMessage);
    if (!run->Start()) {
        // Nothing is lost: the pane keeps what it knew.
        query_.release();
        // The record is set back to ready, the status this method required before starting.
        inst->setStatus(isReady);
        return false;
    }
    return true;
}

void TInstrumentStatusPane::onQueryMessage(const ExamMessage& m) {
    if (m.id == WM_EXAM_DONE) {
        // Releasing the finished run lets a later queryInstrument start, and the labels show the
        // answers now rather than at the next tick.
        query_.release();
        refresh();
    } else if (m.id == WM_EXAM_LINK_LOST) {
        query_.release();
        refresh();
        // The signal is sent after releasing and refreshing, so a handler already sees querying()
        // as false.
        emit linkLost(QString::fromStdString(m.text));
    }
}

QString TInstrumentStatusPane::waveText() const { return wave_->text(); }
QString TInstrumentStatusPane::d2Text() const { return d2_->text(); }
QString TInstrumentStatusPane::wText() const { return w_->text(); }
QString TInstrumentStatusPane::changeoverText() const { return changeover_->text(); }

}  // namespace absorbix
