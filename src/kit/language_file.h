#pragma once
// The user-interface language: built-in English texts, or the texts of the
// language file "language/Chinese GB.ini" (Settings.ini [Language]
// LanguageType 0). The file holds one section per window (captions of the
// window and its controls) and two fixed sections, [Messages] and
// [ConstCaption], whose texts the code puts into controls at run time.
//
// Everything here is used on the user-interface thread only.

#include <QString>
#include <cstdint>

class QWidget;

namespace absorbix {

class IniFile;

inline constexpr const char* kLanguageFileName = "Chinese GB.ini";

// LanguageType of Settings.ini: 0 = texts from the language file, any other
// value = built-in English. The default is English until the main window
// has read its settings.
void SetLanguageType(int languageType);
int LanguageType();
// True when the windows take their texts from the language file.
bool UseLanguageFile();

// Opens "<programFolder>/language/Chinese GB.ini". A missing file is kept
// open as an empty one (every read then gives the default); returns false
// only to tell that nothing was read.
bool OpenLanguageFile(const QString& programFolder);
// Opens a language file by its full path (tests, other file names).
bool OpenLanguageFileAt(const QString& path);
// Forgets the open file and empties the run-time text table.
void CloseLanguageFile();
// The open language file (empty when none is open).
const IniFile& LanguageIni();

// Decodes the bytes of a language file: UTF-8 (a byte-order mark is
// dropped), or GB18030 when the bytes are not valid UTF-8 and that codec is
// available. Undecodable bytes fall back to UTF-8 with replacement marks.
QString DecodeLanguageText(const QByteArray& bytes);

// Section of a window: its object name up to the first "_"
// ("FormSpectrumScan_1" -> "FormSpectrumScan").
QString LanguageSection(const QString& objectName);

// Applies the language file to a window and the widgets it owns, by object
// name (see language_file.cpp for the keys of each widget kind), then loads
// the run-time text table. Windows call it when shown with LanguageType 0.
void ApplyLanguage(QWidget* window);

// Reloads the run-time text table from [Messages] and [ConstCaption]; a key
// missing from the file keeps the entry's previous value.
void LoadLanguageTexts();

// The entry of the run-time text table for a key of [Messages] or
// [ConstCaption] ("M20", "sDeviceNotReady", ...); empty when never loaded.
QString LangText(const QString& key);
// Sets an entry (tests).
void SetLangText(const QString& key, const QString& text);

// The text a window shows for a table key: the table entry with the
// language file in use, else the English text. A language-file entry that
// is empty (no language file, or a key it lacks) falls back to the English
// text, so a message box never shows an empty sentence.
QString UiText(const QString& key, const QString& english);
// Same choice for texts that have a fixed translation rather than a key.
QString UiText2(const QString& english, const QString& translated);

// Status texts of the message boxes, by code:
//   0x10001 "The instrument is NOT ready!"     0x10002 "The instrument is running!"
//   0x40001 "Please input Conc. or Abs data!"  0x50001 "NOT curve!"
//   0x50002 "Please Emendate Cell!"            0x50003 "Wavelength Setting Error!"
//   0x50004 "Zero Denominator,Error!"
// Any other code gives `callerText` unchanged.
QString MessageText(uint32_t code, const QString& callerText = {});
// "The instrument is NOT ready!" with a second line saying what the user has
// to do for an instrument of this status (connect it, or initialize it).
QString NotReadyText(uint8_t status);

// Texts the windows set at run time, in the interface's language.
QString WavelengthAxisText();          // "Wavelength (nm)"; sWavez
QString DataPageCaption(int number);   // "Data1"; tbData and the number
QString StatusWavelengthLabel();       // "WL(nm):" before the status line's wavelength
QString ReferencePlaceText();          // "Ref", the reference place of the cell holder

enum MessageCode : uint32_t {
    kMsgNotReady = 0x10001,
    kMsgRunning = 0x10002,
    kMsgInputConcOrAbs = 0x40001,
    kMsgNotCurve = 0x50001,
    kMsgEmendateCell = 0x50002,
    kMsgWaveSettingError = 0x50003,
    kMsgZeroDenominator = 0x50004,
};

}  // namespace absorbix
