#pragma once
// The main window's status pane for the current instrument: the wavelength
// the drive stands at, the deuterium and tungsten lamps and the lamp
// change-over wavelength, as the answers read so far tell them
// (TInstrumentKnownState). What no answer has told shows as a dash, and an
// instrument that is not connected shows dashes only.
//
// Every run of every window moves the drive or switches lamps through the
// same engine, so the pane reads the record a few times a second instead of
// listening to each run. After an initialization it asks the instrument
// itself (a short read-only run), because the self test leaves the drive
// wherever the instrument parks it.

#include <QString>
#include <QWidget>

#include "instrument/exam_messages.h"
#include "kit/run_owner.h"

class QLabel;
class QTimer;

namespace absorbix {

class Workstation;

class TInstrumentStatusPane : public QWidget {
    Q_OBJECT
public:
    explicit TInstrumentStatusPane(Workstation* ws, QWidget* parent = nullptr);

    // Shows the current instrument's known state now.
    void refresh();
    // Asks the ready instrument for its wavelength and lamp status. False
    // when there is no ready instrument or the port cannot be opened.
    bool queryInstrument();
    bool querying() const { return static_cast<bool>(query_); }

    QString waveText() const;
    QString d2Text() const;
    QString wText() const;
    QString changeoverText() const;

signals:
    // The query run lost the link; the text says why.
    void linkLost(const QString& why);

private:
    void onQueryMessage(const ExamMessage& m);

    Workstation* ws_ = nullptr;
    RunOwner query_;
    QLabel* wave_ = nullptr;
    QLabel* d2_ = nullptr;
    QLabel* w_ = nullptr;
    QLabel* changeover_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace absorbix
