#pragma once
// Base class of every instrument run. A subclass builds the queue of
// command records; Start hands it to a worker thread that takes one record
// at a time: engine records (waits, prompts, reference copies) are handled
// here, instrument records are sent as frames and their answers dispatched
// to the run's data. The run reports to its owner only by posted messages.
//
// Threads: the owner's thread creates the run, builds queues, calls
// Start/Restart/Stop/Release and Resume. The worker alone touches the port
// while the run is running. Stop and Release end every wait at once.

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "instrument/auto_reset_event.h"
#include "instrument/exam_owner.h"
#include "instrument/instrument_manager.h"
#include "instrument/protocol.h"
#include "instrument/serial_port.h"
#include "records/exam_data.h"
#include "records/run_journal.h"

namespace absorbix {

enum TExamState : uint8_t { esCreated = 0, esRunning = 1, esFinished = 2, esStopped = 3 };

// Which run class an exam is (ExamKind).
enum TExamKindId : uint8_t {
    ekConnect = 0,
    ekSelfTest = 1,
    ekSpectrum = 4,
    ekKinetics = 5,
    ekPhotometric = 6,
    ekQuant = 7,
    ekDLamp = 8,
    ekWaveOps = 9,
    ekPesticide = 10,
    ekDNAProt = 11,
    ekAcidity = 12,
};

class TExam {
public:
    // How far (tenths of nm) a wavelength read back may lie from the one
    // set: the drive's play. Readings are kept where the drive reports it
    // stands.
    static constexpr int kWaveReadBackTolerance = 5;

    TExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    virtual ~TExam();
    TExam(const TExam&) = delete;
    TExam& operator=(const TExam&) = delete;

    // ---- virtual operations ----
    virtual void SetRunOption(uint8_t option) {}
    virtual void DeleteResult(int a, int b) {}
    virtual void BuildQueue() {}
    virtual void BuildEnergyQueue() {}
    virtual void QueueSelfTestItems(int count) {}
    // Called by the worker when the queue is empty.
    virtual void Finished();
    // Called after a sample point was stored; subclasses notify the owner.
    virtual void PointStored(int index) {}
    virtual void ShowResult(int index) {}
    virtual void ShowTransPoint(int index) {}
    virtual void ProceedUICmd(const TExamCmd& cmd);
    virtual void ProceedFormulaCalc(const TExamCmd& cmd) {}
    virtual void ProceedFormulaTransCalc(const TExamCmd& cmd) {}
    virtual void ProceedUpdateFormulaCalc() {}
    // Starts the queue on a worker. Returns false when the port cannot be
    // opened; errorText() then names the port and the reason.
    virtual bool Start();
    virtual bool Restart();
    virtual void Stop();
    virtual bool Start2() { return TExam::Start(); }
    virtual bool Start3() { return TExam::Start(); }
    virtual bool Start4() { return TExam::Start(); }
    virtual void Reset() {}
    virtual void RestoreReference() {}
    virtual void PrepareCells(const std::vector<int>& cells) {}
    virtual bool LoadFromFile(const QString& fileName) { return false; }
    virtual void ReplayPoints();
    virtual void ReplayTransPoints() {}
    virtual bool SaveToFile(const QString& fileName) { return false; }
    virtual bool SaveToFileEx(const QString& fileName) { return false; }
    virtual bool SaveMethod(const QString& fileName) { return false; }

    // Ends the worker, closes the port, drops the queue. Safe to call twice;
    // the destructor calls it.
    void Release();

    // The owner's "continue" (message 0x702): resumes a run paused at a
    // prompt. A resume while the run is not paused is absorbed.
    void Resume();
    bool IsPausedAtPrompt() const { return pausedAtPrompt_.load(); }

    // ---- helpers for subclasses and owners ----
    void SetCurrentCell(int cell);
    static float PercentToFraction(float v) { return v / 100.0f; }
    static float AbsToFraction(float v);
    QString EndTimeText() const;
    void CopyPointsTo(TExamPointList& out) const;
    void Enqueue(const TExamCmd& cmd);
    std::vector<TExamCmd> QueueSnapshot() const;
    void ClearQueue();
    size_t QueueSize() const;
    const QString& errorText() const { return error_; }
    bool HasWorker() const { return worker_.joinable(); }
    void post(uint32_t id, int64_t wParam = 0, int64_t lParam = 0) const;
    // A value-carrying post: lParam as the message has always carried it,
    // `value` the same value at full precision, `index` the point's index.
    void post(uint32_t id, int64_t wParam, int64_t lParam, double value, int32_t index = -1) const;
    // A message as it stands (text included).
    void post(const ExamMessage& m) const;
    uint8_t typeId() const { return Instrument ? static_cast<uint8_t>(Instrument->typeId()) : 0; }
    int profileTypeId() const { return Instrument ? Instrument->typeId() : 0; }
    TModelCapabilities capabilities() const { return Instrument ? Instrument->Capabilities() : CapabilitiesOf(0); }

    // ---- the run journal (records/run_journal.h) ----
    // Runs started from now on keep a journal of their points in `folder`
    // (the program folder's Temp), when their kind describes one
    // (DescribeJournal); an empty folder keeps none.
    void SetJournalFolder(const QString& folder);
    const QString& JournalFolder() const { return journalFolder_; }
    // The journal file of the run under way; empty when there is none.
    QString JournalPath() const;

    // Tries of one command before a run gives up on damaged answers.
    static constexpr int kAnswerTries = 3;
    // Program-wide default of VerifyChecksum for runs created from now on
    // ([Settings] VerifyChecksum).
    static void SetDefaultVerifyChecksum(bool verify);
    static bool DefaultVerifyChecksum();

    // ---- fields ----
    uint8_t ExamKind = ekConnect;
    std::shared_ptr<SerialPort> Port;
    std::atomic<int32_t> CurrentWave{0};
    std::atomic<uint16_t> CurrentCell{0};
    std::atomic<int32_t> SelfTestItem{0};
    std::atomic<uint8_t> FormulaDone{0};
    std::shared_ptr<TInstrumentRec> Instrument;
    std::unique_ptr<TExamData> Data;
    std::atomic<int32_t> RefCount{0};
    std::atomic<int32_t> PointIndex{0};
    uint8_t AnswerLength = 0;
    std::atomic<uint8_t> ReceiveOnly{0};
    std::atomic<uint8_t> ReadyAfterRun{0};
    std::atomic<uint8_t> ShowItems{0};
    uint8_t DataMode = 0;
    TProtocol Protocol;
    std::atomic<uint8_t> ExamState{esCreated};
    // false: answers with a wrong checksum are taken (an instrument that
    // computes it differently). Header, length and code are checked always.
    std::atomic<bool> VerifyChecksum{DefaultVerifyChecksum()};

protected:
    // Sends one record (unless ReceiveOnly), reads its answer and
    // dispatches it. Returns false when the link is gone or the run stops.
    bool ProceedCommCmd(TExamCmd cmd);
    // Answer handling by decoded kind.
    virtual void DispatchAnswer(const TExamCmd& answer);
    void HandleSelfTestAnswer(const TExamCmd& answer);
    // Keeps the instrument's known wavelength, lamps and change-over up to
    // date with a valid answer to `sent`.
    void NoteKnownState(const TExamCmd& sent, const TExamCmd& answer);
    // Requested deuterium lamp state of a lamp run (for the 0x71C/0x71D choice).
    virtual uint8_t RequestedLampOn() const { return 0; }
    bool stopping() const { return stopping_.load(); }
    // The mode's part of a journal header: Mode and Params. False: runs of
    // this kind keep no journal.
    virtual bool DescribeJournal(TJournalHeader& header) const { return false; }
    // After a sample answer was stored at `index`, before the point is
    // journaled and reported (PointStored): whatever a mode adds to a stored
    // point belongs here, so the journal holds the point as reported.
    virtual void CompletePoint(int index) {}

private:
    void WorkerLoop();
    // One step of the loop for a record; returns false to end the worker.
    bool HandleRecord(const TExamCmd& cmd);
    void PauseForPrompt(const TExamCmd& cmd);
    enum class ReadResult { Done, Ended, Quiet };
    // Reads exactly n bytes into buf. With quietLimit < 0 it waits as long as
    // needed; otherwise it gives up (Quiet) when the line stays silent that
    // long. Ended on stop or a lost link.
    ReadResult ReadExactly(uint8_t* buf, int n, std::chrono::milliseconds quietLimit = std::chrono::milliseconds(-1));
    enum class AnswerResult { Valid, Damaged, Ended };
    // Reads one answer frame into `answer`. The first byte may take as long
    // as the instrument needs; a frame that breaks off, or fails the
    // protocol's checks, is Damaged.
    AnswerResult ReadAnswer(TExamCmd& answer);
    // After a damaged answer: reads and drops bytes until the line has been
    // quiet for a moment, so the rest of that answer is not taken for the
    // next one. False on stop or a lost link.
    bool Resynchronise();
    // False for a valid frame that cannot be the answer to `sent`: another
    // command's answer, or a wavelength read back far from the one set.
    bool AnswerFits(const TExamCmd& sent, const TExamCmd& answer) const;
    // The wavelength last set in this run (tenths of nm), -1 before any.
    int WaveSet = -1;
    // The sentence for a command that got no valid answer.
    std::string NoValidAnswerText(const TExamCmd& cmd) const;
    // The point a sample answer belongs to (Data's choice for the point
    // index and the current wavelength); -1 when there is none.
    int SamplePoint() const;
    void LinkLost(const std::string& why);
    void StartWorker();
    void StopWorker();
    bool OpenPort();
    void ClosePort();
    // A new journal for the run that starts; the one before, if any, ended.
    void OpenJournal();
    // The run ended inside the program: its journal goes.
    void EndJournal();
    void JournalPoint(int index);
    void JournalBreak();

    ExamOwner* owner_ = nullptr;
    mutable std::mutex queueMutex_;
    std::deque<TExamCmd> queue_;
    AutoResetEvent wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> pausedAtPrompt_{false};
    int stopFd_ = -1;  // eventfd: readable once Stop or Release is called
    std::thread worker_;
    std::atomic<bool> workerAlive_{false};
    std::chrono::steady_clock::time_point lastSendTime_{};
    uint8_t rx_[512]{};
    QString error_;
    QString journalFolder_;
    mutable std::mutex journalMutex_;
    std::unique_ptr<TRunJournal> journal_;
};

}  // namespace absorbix
