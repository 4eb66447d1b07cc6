#pragma once
// What a measurement window gets from the program that opens it. The
// pointers stay valid for the life of the main window, which outlives its
// MDI children. What only the application frame can do (its report editor,
// its service dialogs) comes as callbacks, so a window never reaches up
// into the frame.

#include <functional>
#include <memory>

class QWidget;

namespace absorbix {

class TFormAutoZero;
class TSysSettings;
class Workstation;
struct TInstrumentRec;
struct TPrintParam;

struct ModeWindowContext {
    Workstation* workstation = nullptr;             // folder, profiles, createPort()
    TSysSettings* settings = nullptr;               // the settings store
    std::shared_ptr<TInstrumentRec> instrument;     // the current instrument, never null
    const TPrintParam* printParam = nullptr;        // report header and footer texts
    QWidget* mainWindow = nullptr;                  // for message boxes of the window
    TFormAutoZero* autoZero = nullptr;              // the shared zeroing progress dialog
    // Opens the report header and footer editor; empty: the command does nothing.
    std::function<void()> editReportSettings;
    // Runs the go-to-wavelength dialog over `parent`; true when it ended with OK.
    std::function<bool(QWidget* parent)> gotoWavelength;
};

}  // namespace absorbix
