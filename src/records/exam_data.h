#pragma once
// Base class of a run's results. The exam engine hands every answer that
// carries a value to one of the Store operations; subclasses decide what to
// keep. Accessors return false for an index outside the list and then leave
// their outputs untouched.
//
// Threading: the worker thread stores while a run is running and a window
// reads between messages. Both sides take lock() around list access; the
// engine takes it around every store call.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "records/exam_point.h"

namespace absorbix {

class TExamData {
public:
    explicit TExamData(uint8_t valueKind = 0);
    virtual ~TExamData();
    TExamData(const TExamData&) = delete;
    TExamData& operator=(const TExamData&) = delete;

    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(mutex_); }

    // ---- virtual operations (base bodies as documented) ----
    virtual bool PrepareTimePoints(int step, int end, int repeat) { return false; }
    virtual bool PrepareScanPoints(int first, int last, const std::vector<int>& cells, int step) { return false; }
    virtual bool PrepareCellTimePoints(int step, int end, const std::vector<int>& cells) { return false; }
    virtual bool PrepareZeroPoints(int step, int end, int repeat) { return false; }
    virtual void RemoveResult(int index) {}
    virtual void NextSample() {}
    virtual int16_t GetSampleCount() const { return SampleCount; }
    virtual void SetWaveCount(int count) {}
    virtual void Clear();
    virtual void ClearResults() {}
    virtual void ResetCount() { Count = 0; }
    virtual void AddPoint(const TExamPoint& p);
    virtual bool StoreReference(int x, const uint8_t* payload, int length) { return false; }
    virtual bool CopyReferenceForCells(int n, int m) { return false; }
    virtual bool CopyStoredReferenceForCells(int n, int m) { return false; }
    virtual bool AddReferencePoint(int x, uint8_t gainB, float dark, uint8_t gainA, float reference) { return false; }
    virtual bool AddCellReferencePoint(int x, uint8_t gainB, float dark, uint8_t gainA, float reference) { return false; }
    virtual bool StoreSample(int index, const uint8_t* payload, int length) { return false; }
    // The point a sample answer measured at wavelength x completes, when the
    // engine's count of sample answers says `index`: -1 when no point fits.
    // Base: the index itself; data that pairs samples with references checks
    // the wavelength, so an answer never lands on another wavelength's point.
    virtual int SamplePointIndex(int index, int x) const { return index; }
    virtual bool StoreEnergy(int index, int x, const uint8_t* payload, int length) { return false; }
    virtual bool StoreEnergyPair(int index, int x, const uint8_t* payload, int length) { return false; }
    virtual bool StoreDark(int x, const uint8_t* payload, int length) { return false; }
    virtual void IncResultCount() {}
    virtual void DecResultCount() {}
    virtual void UpdateResultNumbers() {}
    virtual bool GainB(int index, uint8_t& gain) const;
    virtual bool GainA(int index, uint8_t& gain) const;
    virtual bool GetReferencePoint(int index, int& x, float& dark, uint8_t& gainA, uint8_t& gainB, float& ref) const { return false; }
    virtual bool GetAbsPoint(int index, int& x, float& abs) const { return false; }
    virtual bool GetTransPoint(int index, int& x, float& trans) const { return false; }
    virtual bool ListAbs(int index, const TExamPointList& list, float& value, int& x) const { return false; }
    virtual bool ListTrans(int index, const TExamPointList& list, float& value, int& x) const { return false; }
    virtual bool ListAbsAt(int index, const TExamPointList& list, float& value, int& x) const { return false; }
    virtual bool ListTransAt(int index, const TExamPointList& list, float& value, int& x) const { return false; }
    virtual bool ListEnergyAt(int index, const TExamPointList& list, float& value, int& x) const { return false; }
    virtual bool ListReflectAt(int index, const TExamPointList& list, float& value, int& x) const { return false; }
    virtual bool GetEnergyPoint(int index, int& x, float& value) const { return false; }
    virtual bool GetReflectPoint(int index, int& x, float& value) const { return false; }
    virtual bool LogOf(float& value) const { return false; }
    virtual bool ReciprocalOf(float& value) const { return false; }
    virtual bool GetX(int index, int& x) const { return false; }
    virtual bool GetXFromList(int index, const TExamPointList& list, int& x) const { return false; }
    virtual bool GetTimeFromList(int index, const TExamPointList& list, int& time) const { return false; }
    virtual void RestoreSavedPoints() {}

    // ---- non-virtual operations ----
    void SetCurrentCell(int cell) { CurrentCell = cell; }
    void CopyPointsTo(TExamPointList& out) const;
    // A copy of the stored point a run's message names (its index), under
    // the lock; none when the index names no point.
    std::optional<TExamPoint> StoredPoint(int index) const;
    void SavePoints();  // Points -> SavedPoints
    bool HasKey(int32_t key) const;
    bool RemoveKey(int32_t key);
    bool GetPoint(int index, int& x, float& sample, float& ratio, uint8_t& gainB, uint8_t& gainA, float& dark) const;
    void SetEndTime(const QDateTime& t) { EndTime = t; }
    QString EndTimeText() const;  // "yyyy-mm-dd hh:mm"
    void SetDataMode(uint8_t mode) { DataMode = mode; }
    void SetDisplayRange(float min, double max) {
        DisplayMin = min;
        DisplayMax = max;
    }
    // Position of a wavelength in the cell-correction wavelength list: the
    // last position whose value equals it, 0 if none.
    static int CellCorrWaveIndex(int wave, const std::vector<int>& corrWaves);

    static bool InRange(int index, const TExamPointList& list) {
        return index >= 0 && static_cast<size_t>(index) < list.size();
    }

    // ---- fields ----
    uint8_t ValueKind = 0;
    TExamPointList Points;
    TExamPointList SavedPoints;
    std::vector<TExamPoint> Extra;
    std::vector<int32_t> Keys;
    int32_t Count = 0;
    int32_t CurrentCell = 0;
    std::vector<TExamPoint> Extra2;
    uint16_t WaveCount = 0;
    int16_t SampleCount = 0;
    QDateTime EndTime;
    uint8_t DataMode = dmAbs;
    float DisplayMin = 0;
    double DisplayMax = 0;

private:
    mutable std::recursive_mutex mutex_;
};

}  // namespace absorbix
