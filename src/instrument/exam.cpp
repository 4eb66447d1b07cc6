#include "instrument/exam.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "instrument/frame_log.h"

namespace absorbix {

namespace {

std::atomic<bool> gDefaultVerifyChecksum{true};

// Silence on the line that ends a frame which has begun: at 57600 baud the
// bytes of one answer follow each other within a fraction of a millisecond.
constexpr std::chrono::milliseconds kFrameGap{500};
// Silence after which the rest of a damaged answer is taken to be over.
constexpr std::chrono::milliseconds kQuietLine{40};

// How a command is named in an error sentence.
const char* CommandWhat(TCmdKind kind) {
    switch (kind) {
    case ctConnect: return "the connect command";
    case ctSelfTest: return "the self test";
    case ctSetSpeed: return "the scan speed setting";
    case ctPercentT: return "the reference measurement";
    case ctSingleExam:
    case ctDoubleExam: return "the sample measurement";
    case ctBlackExam: return "the dark measurement";
    case ctSetReferCellPos: return "the reference cell move";
    case ctSetSampleCellPos: return "the sample cell move";
    case ctGetSampleCellPos: return "the cell position query";
    case ctSwitchDeu: return "the deuterium lamp switch";
    case ctGetLampStatus: return "the lamp status query";
    case ctSetSwitchLampPos: return "the lamp change-over setting";
    case ctSetWaveLength: return "the wavelength setting";
    case ctGetWaveLength: return "the wavelength query";
    default: return "the command";
    }
}

QString Nanometres(int tenths) { return QString::number(tenths / 10.0, 'f', 1); }

}  // namespace

void TExam::SetDefaultVerifyChecksum(bool verify) { gDefaultVerifyChecksum = verify; }
bool TExam::DefaultVerifyChecksum() { return gDefaultVerifyChecksum.load(); }

TExam::TExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner)
    : Port(std::move(port)), Instrument(std::move(instrument)), owner_(owner) {
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TExam::~TExam() {
    Release();
    if (stopFd_ >= 0) ::close(stopFd_);
}

// ---------------------------------------------------------------- lifecycle

bool TExam::OpenPort() {
    error_.clear();
    if (!Port) {
        error_ = QStringLiteral("No serial port is set for this run.");
        return false;
    }
    if (Port->isOpen()) return true;
    if (!Port->open()) {
        error_ = QString::fromStdString(Port->errorText());
        if (error_.isEmpty()) error_ = QStringLiteral("Cannot open serial port %1.").arg(QString::fromStdString(Port->name()));
        return false;
    }
    return true;
}

void TExam::ClosePort() {
    if (Port && Port->isOpen()) Port->close();
}

void TExam::StartWorker() {
    if (worker_.joinable()) {
        if (workerAlive_) return;
        worker_.join();  // it ended by itself (lost link)
    }
    stopping_ = false;
    wake_.rearm();
    uint64_t drain;
    while (::read(stopFd_, &drain, sizeof drain) > 0) {
    }
    workerAlive_ = true;
    worker_ = std::thread([this] {
        WorkerLoop();
        workerAlive_ = false;
    });
}

void TExam::StopWorker() {
    stopping_ = true;
    const uint64_t one = 1;
    [[maybe_unused]] auto w = ::write(stopFd_, &one, sizeof one);
    wake_.cancel();
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id())
            worker_.detach();  // a hook called from the worker asked to stop
        else
            worker_.join();
    }
    pausedAtPrompt_ = false;
}

bool TExam::Start() {
    if (!OpenPort()) return false;
    OpenJournal();
    ExamState = esRunning;
    if (Instrument) Instrument->setStatus(isBusy);
    // A run ended by Stop has no worker: make one. A run whose worker still
    // waits (finished) is woken, so a second worker is never made.
    StartWorker();
    wake_.set();
    return true;
}

bool TExam::Restart() {
    RefCount = 0;
    PointIndex = 0;
    if (!OpenPort()) return false;
    OpenJournal();
    ExamState = esRunning;
    if (Instrument) Instrument->setStatus(isBusy);
    // After Stop there is no worker left to take up the queue.
    StartWorker();
    if (QueueSize() > 0) wake_.set();
    return true;
}

void TExam::Stop() {
    StopWorker();
    EndJournal();
    ClosePort();
    ExamState = esStopped;
    if (Instrument) Instrument->setStatus(isReady);
}

void TExam::Release() {
    StopWorker();
    EndJournal();
    ClearQueue();
    ClosePort();
}

void TExam::Resume() {
    if (pausedAtPrompt_.exchange(false)) wake_.set();
}

// ------------------------------------------------------------------ helpers

void TExam::SetCurrentCell(int cell) {
    CurrentCell = static_cast<uint16_t>(cell);
    if (Data) {
        auto l = Data->lock();
        Data->SetCurrentCell(cell);
    }
}

float TExam::AbsToFraction(float v) { return std::pow(10.0f, -v); }

QString TExam::EndTimeText() const { return Data ? Data->EndTimeText() : QString(); }

void TExam::CopyPointsTo(TExamPointList& out) const {
    if (Data) Data->CopyPointsTo(out);
}

void TExam::Enqueue(const TExamCmd& cmd) {
    std::lock_guard l(queueMutex_);
    queue_.push_back(cmd);
}

std::vector<TExamCmd> TExam::QueueSnapshot() const {
    std::lock_guard l(queueMutex_);
    return {queue_.begin(), queue_.end()};
}

void TExam::ClearQueue() {
    std::lock_guard l(queueMutex_);
    queue_.clear();
}

size_t TExam::QueueSize() const {
    std::lock_guard l(queueMutex_);
    return queue_.size();
}

void TExam::post(uint32_t id, int64_t wParam, int64_t lParam) const {
    if (owner_) owner_->postExamMessage(ExamMessage{id, wParam, lParam, {}});
}

void TExam::post(uint32_t id, int64_t wParam, int64_t lParam, double value, int32_t index) const {
    if (owner_) owner_->postExamMessage(ExamMessage{id, wParam, lParam, {}, value, index});
}

void TExam::post(const ExamMessage& m) const {
    if (owner_) owner_->postExamMessage(m);
}

void TExam::ReplayPoints() {
    if (!Data) return;
    int count;
    {
        auto l = Data->lock();
        count = static_cast<int>(Data->Points.size());
    }
    for (int i = 0; i < count; ++i) PointStored(i);
}

// -------------------------------------------------------------- run journal

void TExam::SetJournalFolder(const QString& folder) { journalFolder_ = folder; }

QString TExam::JournalPath() const {
    std::lock_guard l(journalMutex_);
    return journal_ ? journal_->Path() : QString();
}

void TExam::OpenJournal() {
    EndJournal();
    if (journalFolder_.isEmpty()) return;
    TJournalHeader header;
    if (!DescribeJournal(header)) return;
    header.Started = QDateTime::currentDateTime();
    if (Instrument) {
        header.InstrumentType = Instrument->typeId();
        header.InstrumentSerial = Instrument->SerialNo;
        if (Instrument->Profile) header.InstrumentName = Instrument->Profile->Name;
    }
    QString error;
    auto journal = TRunJournal::Create(journalFolder_, header, &error);
    // The journal is a safety net: a run measures without one.
    if (!journal) qWarning("%s", qPrintable(error));
    std::lock_guard l(journalMutex_);
    journal_ = std::move(journal);
}

void TExam::EndJournal() {
    std::unique_ptr<TRunJournal> ended;
    {
        std::lock_guard l(journalMutex_);
        ended = std::move(journal_);
    }
    if (ended) ended->Remove();
}

void TExam::JournalPoint(int index) {
    std::lock_guard l(journalMutex_);
    if (!journal_ || !Data) return;
    TExamPoint p;
    {
        auto dl = Data->lock();
        if (!TExamData::InRange(index, Data->Points)) return;
        p = Data->Points[static_cast<size_t>(index)];
    }
    journal_->AppendPoint(p);
}

void TExam::JournalBreak() {
    std::lock_guard l(journalMutex_);
    if (journal_) journal_->AppendBreak();
}

// ------------------------------------------------------------------- worker

void TExam::WorkerLoop() {
    // Below normal priority, like the measuring threads of the program.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 5);
    for (;;) {
        if (!wake_.wait() || stopping_) return;
        TExamCmd cmd;
        bool have = false;
        {
            std::lock_guard l(queueMutex_);
            if (!queue_.empty()) {
                cmd = queue_.front();
                have = true;
            }
        }
        if (!have) {
            Finished();
            if (stopping_) return;
            if (ReadyAfterRun == 1 && ReceiveOnly == 1) {
                post(WM_EXAM_INIT_OK);
                ReceiveOnly = 0;
            } else {
                post(WM_EXAM_DONE);
            }
            continue;
        }
        const bool goOn = HandleRecord(cmd);
        if (stopping_) return;
        {
            std::lock_guard l(queueMutex_);
            if (!queue_.empty()) queue_.pop_front();
        }
        post(WM_EXAM_STEP);
        if (!goOn) return;
    }
}

void TExam::PauseForPrompt(const TExamCmd& cmd) {
    // Mark the pause before the owner hears of it, so a quick answer is not
    // lost; the owner's Resume then wakes the worker.
    pausedAtPrompt_ = true;
    ProceedUICmd(cmd);
}

bool TExam::HandleRecord(const TExamCmd& cmd) {
    const auto& profile = Instrument ? Instrument->Profile : nullptr;
    const bool autoCell = profile && profile->AutoCell;
    switch (cmd.kind()) {
    case ctSetReferCellPos:
        if (autoCell) return ProceedCommCmd(cmd);
        PauseForPrompt(cmd);
        return true;
    case ctSetSampleCellPos:
        if (autoCell) return ProceedCommCmd(cmd);
        SetCurrentCell(cmd.param1());
        PauseForPrompt(cmd);
        return true;
    case ctSetWaveLength:
        if (capabilities().ManualWavelength) {
            // The readings that follow belong to the wavelength the user sets.
            CurrentWave = DecodeWave(cmd.payload());
            PauseForPrompt(cmd);
            return true;
        }
        // A wavelength move does not restart the clock of a later wait; it
        // keeps counting from the last measuring-type command sent.
        return ProceedCommCmd(cmd);
    case ctWait: {
        const auto waitStart = std::chrono::steady_clock::now();
        // Elapsed since the last command went out, in single precision as
        // the run's timing always was.
        // Byte 4 = 1 asks for the whole time from now (a pause before a
        // restarted scan) instead of the time since the last command.
        const float elapsed =
            cmd.bytes[4] == 1 ? 0.0f : std::chrono::duration<float>(waitStart - lastSendTime_).count();
        const float remaining = static_cast<float>(cmd.bytes[3]) - elapsed;
        if (remaining > 0) {
            const auto ms = std::chrono::milliseconds(static_cast<int64_t>(remaining * 1000.0f));
            if (!wake_.sleepFor(ms)) return false;
        }
        wake_.set();
        return true;
    }
    case ctPromptReference:
    case ctPromptSample:
    case ctPromptBlack:
        PauseForPrompt(cmd);
        return true;
    case ctFormulaCalc:
        FormulaDone = 1;
        ProceedFormulaCalc(cmd);
        wake_.set();
        return true;
    case ctCellDone:
        JournalBreak();
        [[fallthrough]];
    case ctShowZeroing:
        ProceedUICmd(cmd);
        wake_.set();
        return true;
    case ctZeroingDone:
        if (capabilities().ZeroingDoneEndsRun) {
            // The owner ends this run; stay paused until it does.
            if (Instrument) Instrument->setStatus(isReady);
            pausedAtPrompt_ = true;
            ProceedUICmd(cmd);
        } else {
            ProceedUICmd(cmd);
            wake_.set();
        }
        return true;
    case ctCopyReference:
        if (Data) {
            auto l = Data->lock();
            Data->CopyReferenceForCells(cmd.bytes[3], cmd.bytes[4]);
        }
        wake_.set();
        return true;
    case ctCopyStoredReference:
        if (Data) {
            auto l = Data->lock();
            Data->CopyStoredReferenceForCells(cmd.bytes[3], cmd.bytes[4]);
        }
        wake_.set();
        return true;
    default:
        lastSendTime_ = std::chrono::steady_clock::now();
        return ProceedCommCmd(cmd);
    }
}

TExam::ReadResult TExam::ReadExactly(uint8_t* buf, int n, std::chrono::milliseconds quietLimit) {
    int got = 0;
    while (got < n) {
        if (stopping_) return ReadResult::Ended;
        const int r = Port->read(buf + got, n - got);
        if (r < 0) {
            LinkLost("The instrument link on " + Port->name() + " was lost (the port hung up).");
            return ReadResult::Ended;
        }
        if (r > 0) {
            got += r;
            continue;
        }
        // Nothing waiting: sleep until bytes arrive, the line hangs up, or
        // the run is stopped. Without a quiet limit there is no time limit:
        // an instrument may take long.
        pollfd fds[2] = {{Port->pollFd(), POLLIN, 0}, {stopFd_, POLLIN, 0}};
        const int timeout = quietLimit.count() < 0 ? -1 : static_cast<int>(quietLimit.count());
        const int pr = ::poll(fds, 2, timeout);
        if (pr < 0 && errno != EINTR) {
            LinkLost("Waiting for the instrument on " + Port->name() + " failed: " + std::strerror(errno));
            return ReadResult::Ended;
        }
        if (pr == 0) return ReadResult::Quiet;
        if (fds[1].revents) return ReadResult::Ended;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // Read what is still there first; the next read reports the loss.
            if (Port->bytesWaiting() <= 0) {
                LinkLost("The instrument link on " + Port->name() + " was lost (the port hung up).");
                return ReadResult::Ended;
            }
        }
    }
    return ReadResult::Done;
}

TExam::AnswerResult TExam::ReadAnswer(TExamCmd& answer) {
    std::memset(rx_, 0, sizeof rx_);
    auto ended = [](ReadResult r) { return r == ReadResult::Ended; };
    ReadResult r = ReadExactly(rx_, 1);
    if (ended(r)) return AnswerResult::Ended;
    if (rx_[0] != kFrameHeader) {
        FrameLog::line("Skip", rx_, 1);
        return AnswerResult::Damaged;
    }
    r = ReadExactly(rx_ + 1, 1, kFrameGap);
    if (ended(r)) return AnswerResult::Ended;
    const int n = rx_[1];
    // A length no answer has would make the run wait for bytes that are
    // not coming, or swallow the next answer.
    if (r == ReadResult::Quiet || n > kMaxPayload) {
        FrameLog::line("Skip", rx_, 2);
        return AnswerResult::Damaged;
    }
    AnswerLength = static_cast<uint8_t>(n + kMinFrameLength);
    r = ReadExactly(rx_ + 2, n + 5, kFrameGap);
    if (ended(r)) return AnswerResult::Ended;
    FrameLog::recv(rx_, n + kMinFrameLength);
    if (r == ReadResult::Quiet) return AnswerResult::Damaged;
    TAnswerFault fault = TAnswerFault::None;
    if (!Protocol.DecodeAnswer(rx_, n + kMinFrameLength, answer, VerifyChecksum, &fault)) return AnswerResult::Damaged;
    return AnswerResult::Valid;
}

bool TExam::Resynchronise() {
    uint8_t sink[64];
    for (;;) {
        const int waiting = Port->bytesWaiting();
        if (waiting < 0) {
            LinkLost("The instrument link on " + Port->name() + " was lost (the port hung up).");
            return false;
        }
        if (waiting > 0) {
            const int r = Port->read(sink, static_cast<int>(std::min<size_t>(sizeof sink, size_t(waiting))));
            if (r > 0) FrameLog::line("Skip", sink, r);
            if (r < 0) {
                LinkLost("The instrument link on " + Port->name() + " was lost (the port hung up).");
                return false;
            }
            continue;
        }
        const ReadResult q = ReadExactly(sink, 1, kQuietLine);
        if (q == ReadResult::Ended) return false;
        if (q == ReadResult::Quiet) return true;
        FrameLog::line("Skip", sink, 1);
    }
}

std::string TExam::NoValidAnswerText(const TExamCmd& cmd) const {
    QString what = QString::fromLatin1(CommandWhat(cmd.kind()));
    switch (cmd.kind()) {
    case ctSetWaveLength: what += QStringLiteral(" to %1 nm").arg(Nanometres(DecodeWave(cmd.payload()))); break;
    case ctPercentT:
    case ctSingleExam:
    case ctDoubleExam:
    case ctBlackExam:
    case ctGetWaveLength:
        if (CurrentWave > 0) what += QStringLiteral(" at %1 nm").arg(Nanometres(CurrentWave));
        break;
    case ctSetSampleCellPos:
    case ctSetReferCellPos: what += QStringLiteral(" to cell %1").arg(cmd.param1()); break;
    default: break;
    }
    const int tries = ReceiveOnly == 1 ? 1 : kAnswerTries;
    return QStringLiteral("No valid answer to %1 after %2 %3.")
        .arg(what)
        .arg(tries)
        .arg(tries == 1 ? QStringLiteral("try") : QStringLiteral("tries"))
        .toStdString();
}

void TExam::LinkLost(const std::string& why) {
    if (stopping_) return;
    // The run ended; the program holds its points.
    EndJournal();
    ClosePort();
    ExamState = esStopped;
    if (Instrument) {
        Instrument->LinkByte = 0;
        Instrument->Known.forgetOptics();
        Instrument->setStatus(isOffline);
    }
    if (owner_) owner_->postExamMessage(ExamMessage{WM_EXAM_LINK_LOST, 0, 0, why});
}

int TExam::SamplePoint() const {
    if (!Data) return PointIndex;
    auto l = Data->lock();
    return Data->SamplePointIndex(PointIndex, CurrentWave);
}

bool TExam::ProceedCommCmd(TExamCmd cmd) {
    if (!Port || !Port->isOpen()) {
        LinkLost("The serial port of this run is not open.");
        return false;
    }
    if (ReceiveOnly != 1 && (cmd.kind() == ctSingleExam || cmd.kind() == ctDoubleExam)) {
        if (DataMode == dmEnergy) {
            const uint8_t g = capabilities().EnergyGain;
            cmd.bytes[1] = g;
            cmd.bytes[2] = g;
        } else if (Data) {
            // The gains the instrument reported for the reference point this
            // sample completes; a run without such a point keeps the gains it
            // was built with.
            uint8_t ga = 0, gb = 0;
            const int index = SamplePoint();
            if (Data->GainA(index, ga) && Data->GainB(index, gb)) {
                cmd.bytes[1] = ga;
                cmd.bytes[2] = gb;
            }
        }
    }
    // A damaged answer is never used: its rest is cleared from the line and
    // the same command goes out again. An answer that never comes is waited
    // for (Stop ends the wait); self-test items, which the instrument sends
    // unasked, cannot be asked for again.
    const int tries = ReceiveOnly == 1 ? 1 : kAnswerTries;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (ReceiveOnly != 1) {
            Port->flush();
            uint8_t frame[kMaxFrameLength]{};
            const uint8_t link = Instrument ? static_cast<uint8_t>(Instrument->LinkByte.load() & 0xFF) : 0;
            const int len = Protocol.BuildFrame(cmd, link, frame);
            FrameLog::send(frame, len);
            if (!Port->write(frame, len)) {
                LinkLost("Cannot write to the instrument on " + Port->name() + ": the port hung up.");
                return false;
            }
        }
        TExamCmd answer;
        AnswerResult result = ReadAnswer(answer);
        // An acknowledgement is no answer: the answer itself follows.
        if (result == AnswerResult::Valid && answer.kind() == ctAcknowledge && cmd.kind() != ctAcknowledge)
            result = ReadAnswer(answer);
        if (result == AnswerResult::Ended) return false;
        if (result == AnswerResult::Valid && !AnswerFits(cmd, answer)) result = AnswerResult::Damaged;
        if (result == AnswerResult::Valid) {
            if (cmd.kind() == ctSetWaveLength) WaveSet = DecodeWave(cmd.payload());
            DispatchAnswer(answer);
            NoteKnownState(cmd, answer);
            wake_.set();
            return true;
        }
        if (!Resynchronise()) return false;
    }
    LinkLost(NoValidAnswerText(cmd));
    return false;
}

bool TExam::AnswerFits(const TExamCmd& sent, const TExamCmd& answer) const {
    // An answer of another command (a reading where a move was answered)
    // would put its values where they do not belong.
    if (!AnswersCommand(sent, answer)) {
        return false;
    }
    // A reading that is not a number was garbled on the way.
    if (!AnswerValuesAreNumbers(answer)) return false;
    // The drive reports where it stands; far from where it was sent, the
    // answer is damaged, and a reading there would sit off the run's grid.
    if (answer.kind() == ctGetWaveLength && WaveSet >= 0 &&
        std::abs(int(DecodeWave(answer.payload())) - WaveSet) > kWaveReadBackTolerance)
        return false;
    return true;
}

void TExam::DispatchAnswer(const TExamCmd& a) {
    const uint8_t* payload = a.payload();
    switch (a.kind()) {
    case ctConnect:
        if (Instrument) Instrument->LinkByte = 1;
        post(WM_EXAM_CONNECTED);
        break;
    case ctSelfTest:
        HandleSelfTestAnswer(a);
        break;
    case ctPercentT:
        if (Data) {
            auto l = Data->lock();
            Data->StoreReference(CurrentWave, payload, 6);
        }
        if (capabilities().PostsReferencePoints) post(WM_REFERENCE_POINT, CurrentWave);
        RefCount += 1;
        break;
    case ctSingleExam:
    case ctDoubleExam: {
        int index = PointIndex;
        const int len = a.kind() == ctSingleExam ? 4 : 8;
        if (Data) {
            auto l = Data->lock();
            if (DataMode == dmEnergy) {
                if (a.kind() == ctSingleExam)
                    Data->StoreEnergy(index, CurrentWave, payload, len);
                else
                    Data->StoreEnergyPair(index, CurrentWave, payload, len);
            } else {
                // The sample goes to the reference of its own wavelength;
                // without one it is not stored anywhere.
                index = Data->SamplePointIndex(index, CurrentWave);
                if (index >= 0) Data->StoreSample(index, payload, len);
            }
        }
        if (index >= 0) {
            // Journaled before it is reported: a point anyone was told of
            // survives a crash.
            CompletePoint(index);
            JournalPoint(index);
            PointStored(index);
        }
        PointIndex += 1;
        break;
    }
    case ctBlackExam:
        if (Data) {
            auto l = Data->lock();
            Data->StoreDark(CurrentWave, payload, 4);
        }
        break;
    case ctGetSampleCellPos:
        SetCurrentCell(payload[0]);
        break;
    case ctGetWaveLength:
        CurrentWave = DecodeWave(payload);
        break;
    case ctSwitchDeu:
        post(RequestedLampOn() == 1 ? WM_D2_ON : WM_D2_OFF);
        break;
    case ctGetLampStatus:
        post(WM_LAMP_STATUS, payload[0]);
        break;
    case ctSetSwitchLampPos:
        post(WM_SWITCHPOS_SET);
        break;
    default:
        break;
    }
}

void TExam::NoteKnownState(const TExamCmd& sent, const TExamCmd& answer) {
    if (!Instrument) return;
    TInstrumentKnownState& known = Instrument->Known;
    switch (answer.kind()) {
    case ctConnect: known.forgetOptics(); break;
    // The instrument answers a move once it has arrived.
    case ctSetWaveLength: known.Wave = DecodeWave(sent.payload()); break;
    case ctGetWaveLength: known.Wave = DecodeWave(answer.payload()); break;
    case ctSetSwitchLampPos: known.Changeover = DecodeWave(sent.payload()); break;
    case ctSwitchDeu:
        // A lamp that was switched on needs time; only a status answer
        // tells that it burns.
        known.D2Lamp = sent.param1() == 1 ? lsWarmingUp : lsOff;
        break;
    case ctGetLampStatus: {
        const uint8_t s = answer.payload()[0];
        known.D2Lamp = s == 0 ? lsOff : s <= 2 ? lsOn : lsUnknown;
        break;
    }
    default: break;
    }
}

void TExam::HandleSelfTestAnswer(const TExamCmd& a) {
    const int length = AnswerLength;
    const uint8_t e = a.bytes[1];
    if (ReceiveOnly != 1) {
        if (length < 8) {
            ReadyAfterRun = 1;
            post(WM_EXAM_INIT_OK);
            return;
        }
        if (length == 8) {
            const int c = a.payload()[0];
            if (c == 2) {
                ShowItems = 0;
            } else {
                ShowItems = 1;
                post(WM_SELFTEST_SHOW);
            }
            ReadyAfterRun = 1;
            QueueSelfTestItems(c);
        }
        return;
    }
    if (ShowItems == 1) {
        // The first two items of every self test are the tungsten and the
        // deuterium lamp (SelfTestItemLabels); a passed check finds it lit.
        if (Instrument && SelfTestItem <= 1) {
            auto& lamp = SelfTestItem == 0 ? Instrument->Known.WLamp : Instrument->Known.D2Lamp;
            lamp = e != 0 ? lsFault : lsOn;
        }
        post(WM_SELFTEST_ITEM, SelfTestItem, e);
        SelfTestItem += 1;
    }
    if (e != 0) {
        post(WM_SELFTEST_FAIL);
        ReadyAfterRun = 0;
    }
}

void TExam::ProceedUICmd(const TExamCmd& cmd) {
    switch (cmd.kind()) {
    case ctSetReferCellPos: post(WM_ASK_REFER_POS); break;
    case ctSetSampleCellPos: post(WM_ASK_SAMPLE_POS, cmd.param1()); break;
    // The wavelength to set goes along, so the prompt can name it.
    case ctSetWaveLength: post(WM_ASK_WAVELENGTH, DecodeWave(cmd.payload())); break;
    case ctPromptReference: post(WM_ASK_REFERENCE); break;
    case ctPromptSample: post(WM_ASK_SAMPLE); break;
    case ctShowZeroing: post(WM_ZEROING_START); break;
    case ctCellDone: post(WM_CELL_DONE); break;
    case ctZeroingDone: post(WM_ZEROING_DONE); break;
    case ctPromptBlack: post(WM_ASK_BLACK); break;
    default: break;
    }
}

void TExam::Finished() {
    EndJournal();
    ExamState = esFinished;
    ClosePort();
    if (Instrument) {
        Instrument->setStatus(ReadyAfterRun == 1 ? isReady : isConnected);
        if (capabilities().AlwaysReady) Instrument->setStatus(isReady);
    }
    if (Data) {
        auto l = Data->lock();
        Data->SetEndTime(QDateTime::currentDateTime());
    }
}

}  // namespace absorbix
