#include "kit/dialogs/instrument_ready.h"

#include "instrument/instrument_manager.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

bool InstrumentReadyToRun(QWidget* parent, const std::shared_ptr<TInstrumentRec>& instrument, bool canRun) {
    const uint8_t status = instrument ? instrument->status() : static_cast<uint8_t>(isOffline);
    if (status == isBusy) {
        ErrorBox(parent, MessageText(kMsgRunning));
        return false;
    }
    if (status != isReady || !canRun) {
        // Starting a run without a ready instrument would leave it waiting
        // for answers that never come.
        ErrorBox(parent, status != isReady ? NotReadyText(status) : MessageText(kMsgNotReady));
        return false;
    }
    return true;
}

}  // namespace absorbix
