#include "AppSettings.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace {

const char* const kOrganization = "Quillon Research";
const char* const kProduct = "Tonvera Pro";
const char* const kApplication = "Config";
// The store writes non-ASCII characters as QSettings' \x escapes: with a
// codec set, QSettings 5 drops characters outside the basic plane (emoji in
// a device name). It reads raw bytes as UTF-8, so a name typed into the file
// with an ordinary editor reads back right too.
const char* const kReadCodec = "UTF-8";

const std::array<const char*, 8> kApiNames = {
    "UNSPECIFIED", "LINUX_ALSA", "LINUX_OSS", "UNIX_JACK",
    "MACOSX_CORE", "WINDOWS_ASIO", "WINDOWS_DS", "RTAUDIO_DUMMY",
};

// How a value of the file is read, and what a value that does not parse or
// fails its check does.
enum class Reading {
    // A number or switch that does not parse, or one outside its check,
    // makes the whole file fall back to the defaults (with the message).
    Checked,
    // Qt's own conversion, never refused: the panels' switches, the
    // version and the first-run flag are harmless whatever they hold.
    Lenient,
    // One of a few values, or 0 for "not chosen"; anything else reads as 0
    // and is not written back. Never a reason to refuse the file.
    Choice,
};

// What a checked number may hold: low .. high, and one of `allowed` when
// that is not empty.
struct ValueCheck {
    int low = std::numeric_limits<int>::min();
    int high = std::numeric_limits<int>::max();
    std::vector<int> allowed;

    bool accepts(int value) const
    {
        if (value < low || value > high)
            return false;
        return allowed.empty() || std::find(allowed.begin(), allowed.end(), value) != allowed.end();
    }
};

ValueCheck between(int low, int high) { return {low, high, {}}; }
ValueCheck atLeast(int low) { return {low, std::numeric_limits<int>::max(), {}}; }
ValueCheck oneOf(std::vector<int> values) { return {std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::move(values)}; }

using StoredMember = std::variant<QString StoredValues::*, int StoredValues::*, qint64 StoredValues::*,
                                  bool StoredValues::*, PitchAlgorithm StoredValues::*>;

std::optional<PitchAlgorithm> algorithmFromNumber(int number)
{
    for (PitchAlgorithm a : {PitchAlgorithm::TimeDomain, PitchAlgorithm::FrequencyDomain})
        if (algorithmNumber(a) == number)
            return a;
    return std::nullopt;
}

// What the file holds for a value; most are written as they are.
template <typename Value>
const Value& writtenValue(const Value& value)
{
    return value;
}
int writtenValue(PitchAlgorithm algorithm)
{
    return algorithmNumber(algorithm);
}

// One key of the file: where it is, the value it holds (whose default is the
// same member of AppSettings::defaults()), how it is read and checked.
struct SettingsEntry {
    const char* section;
    const char* key;
    StoredMember member;
    Reading reading = Reading::Checked;
    ValueCheck check = {};
};

constexpr int kEnglish = 31;     // QLocale::English
constexpr int kPortuguese = 91;  // QLocale::Portuguese

// Every key of the file but the loopback measurements, in the order the
// saved file lists them: related values together, for a person reading it.
const std::vector<SettingsEntry>& settingsTable()
{
    using S = StoredValues;
    const auto checked = Reading::Checked;
    const auto lenient = Reading::Lenient;
    static const std::vector<SettingsEntry> table = {
        // The "PlayBack" keys hold the input device and the "Record" keys
        // the output device (see SettingsValues).
        {"AudioIO", "PlayBackDeviceName", &S::inputDeviceName},
        // The engine hands channel counts and device numbers to the audio
        // library as unsigned numbers.
        {"AudioIO", "PlayBackDeviceId", &S::inputDeviceId, checked, atLeast(0)},
        {"AudioIO", "PlayBackDeviceChannels", &S::inputChannels, checked, between(1, 2)},
        {"AudioIO", "RecordDeviceName", &S::outputDeviceName},
        {"AudioIO", "RecordDeviceId", &S::outputDeviceId, checked, atLeast(0)},
        {"AudioIO", "RecordDeviceChannels", &S::outputChannels, checked, between(1, 2)},
        {"AudioIO", "SampleRate", &S::sampleRate, checked, between(8000, 48000)},
        {"AudioIO", "BufferSize", &S::bufferSize, checked, oneOf({128, 256, 512, 1024})},
        {"AudioIO", "NmrBuffers", &S::numberOfBuffers, checked, between(2, 8)},
        {"AudioIO", "APINumber", &S::apiNumber, checked, between(0, int(kApiNames.size()) - 1)},
        {"GUI", "timeVis", &S::timePlotVisible, lenient},
        {"GUI", "specVis", &S::spectrumPlotVisible, lenient},
        {"GUI", "advnVis", &S::advancedOptionsVisible, lenient},
        {"GUI", "fileVis", &S::filePanelVisible, lenient},
        {"GUI", "language", &S::language, Reading::Choice, oneOf({kEnglish, kPortuguese})},
        // An id of the practice database; anything but a positive id means none.
        {"GUI", "practiceClient", &S::practiceClientId, Reading::Choice},
        {"Settings", "delayValue", &S::delayValue, checked, between(40, 200)},
        {"Settings", "pitchValue", &S::pitchValue, checked, between(-100, 100)},
        {"Settings", "volumnValue", &S::volumePercent, checked, between(0, 100)},
        // 0 or 1, nothing else (see algorithmNumber).
        {"Settings", "algorithm", &S::algorithm, checked},
        {"Settings", "autoSave", &S::autoSave, lenient},
        {"Settings", "autoStart", &S::autoStart, lenient},
        {"Settings", "recentFilePath", &S::recentFilePath},
        {"Settings", "recordInterval", &S::recordingLimitSeconds, checked,
         between(kShortestRecordingSeconds, kLongestRecordingSeconds)},
        {"Settings", "firstExecution", &S::firstExecution, lenient},
        // Its default depends on the file's age: see readValues.
        {"Settings", "compensatedDelay", &S::compensatedDelay},
        {"IniInfo", "IniVersion", &S::iniVersion, lenient},
    };
    return table;
}

const SettingsEntry& entryFor(const char* key)
{
    for (const SettingsEntry& e : settingsTable())
        if (qstrcmp(e.key, key) == 0)
            return e;
    std::abort();  // only ever asked for keys of the table
}

// A choice as the table reads it: a stored number among the allowed ones,
// otherwise 0.
int choiceFrom(const QVariant& stored, const ValueCheck& check)
{
    bool ok = false;
    const int n = stored.toString().toInt(&ok);
    return ok && check.accepts(n) ? n : 0;
}

int languageFrom(const IniFile& file)
{
    const SettingsEntry& e = entryFor("language");
    return choiceFrom(file.value(QLatin1String(e.section), QLatin1String(e.key)), e.check);
}

// A choice outside its values means "not chosen" and is left out of the file.
bool isWritten(const SettingsEntry& e, int value)
{
    return e.reading != Reading::Choice || e.check.accepts(value);
}
bool isWritten(const SettingsEntry&, qint64 id)
{
    return id > 0;
}
template <typename Value>
bool isWritten(const SettingsEntry&, const Value&)
{
    return true;
}

// The sections of the table, in the order the file lists them.
std::vector<const char*> tableSections()
{
    std::vector<const char*> sections;
    for (const SettingsEntry& e : settingsTable())
        if (sections.empty() || qstrcmp(sections.back(), e.section) != 0)
            sections.push_back(e.section);
    return sections;
}

// Reads one key of the current section, converting with Qt's rules. A
// number that does not parse marks the file as unusable rather than silently
// becoming 0.
class KeyReader {
public:
    explicit KeyReader(const IniFile& file) : file_(file) {}

    void enter(const char* section) { section_ = QLatin1String(section); }

    int integer(const char* key, int fallback)
    {
        const QVariant v = value(key, fallback);
        bool ok = false;
        // QVariant's own conversion wraps numbers beyond the int range.
        const int n = v.type() == QVariant::String ? v.toString().toInt(&ok) : v.toInt(&ok);
        if (!ok) {
            unparsed_ = true;
            return fallback;
        }
        return n;
    }

    // The version number decides nothing, so an odd value is not refused
    // (text reads as 0).
    int lenientInteger(const char* key, int fallback) { return value(key, fallback).toInt(); }

    bool boolean(const char* key, bool fallback) { return value(key, fallback).toBool(); }

    // "true" or "false", as the store writes them; anything else is unparsed.
    bool strictBoolean(const char* key, bool fallback)
    {
        const QString v = value(key, fallback ? QStringLiteral("true") : QStringLiteral("false")).toString();
        if (v.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (v.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
            return false;
        unparsed_ = true;
        return fallback;
    }

    bool has(const char* key) const { return value(key, QVariant()).isValid(); }

    // An unquoted value with commas is a list in the file's dialect.
    QString text(const char* key, const QString& fallback)
    {
        const QVariant v = value(key, fallback);
        if (v.type() == QVariant::StringList)
            return v.toStringList().join(QStringLiteral(", "));
        return v.toString();
    }

    // An entry of the settings table, read as the table says.
    QString read(const SettingsEntry& e, const QString& fallback)
    {
        enter(e.section);
        return text(e.key, fallback);
    }
    bool read(const SettingsEntry& e, bool fallback)
    {
        enter(e.section);
        return e.reading == Reading::Lenient ? boolean(e.key, fallback) : strictBoolean(e.key, fallback);
    }
    // A database id: a positive number, or 0 for none.
    qint64 read(const SettingsEntry& e, qint64)
    {
        enter(e.section);
        bool ok = false;
        const qint64 id = value(e.key, QVariant()).toString().toLongLong(&ok);
        return ok && id > 0 ? id : 0;
    }
    int read(const SettingsEntry& e, int fallback)
    {
        enter(e.section);
        switch (e.reading) {
        case Reading::Lenient:
            return lenientInteger(e.key, fallback);
        case Reading::Choice:
            return choiceFrom(value(e.key, QVariant()), e.check);
        case Reading::Checked:
            break;
        }
        return integer(e.key, fallback);
    }
    // A number that names no algorithm is refused like one that does not
    // parse: the whole file falls back to the defaults.
    PitchAlgorithm read(const SettingsEntry& e, PitchAlgorithm fallback)
    {
        const std::optional<PitchAlgorithm> algorithm = algorithmFromNumber(read(e, algorithmNumber(fallback)));
        if (!algorithm)
            unparsed_ = true;
        return algorithm.value_or(fallback);
    }

    bool anyUnparsed() const { return unparsed_; }

private:
    QVariant value(const char* key, const QVariant& fallback) const
    {
        return file_.value(section_, QLatin1String(key), fallback);
    }

    const IniFile& file_;
    QString section_;
    bool unparsed_ = false;
};


// QSettings caches what it parsed per file path, so a save would be merged
// with a stale picture of the file. The store therefore lets QSettings format
// a private scratch file under a fresh name, and replaces the real file
// itself. (Reading never goes through QSettings: see IniFile.)
class ScratchIni {
public:
    bool valid() const { return dir_.isValid(); }
    QString path() const { return dir_.filePath(QStringLiteral("scratch.ini")); }

    bool take(QByteArray* content) const
    {
        QFile f(path());
        if (!f.open(QIODevice::ReadOnly))
            return false;
        *content = f.readAll();
        return f.error() == QFileDevice::NoError;
    }

private:
    QTemporaryDir dir_;
};

// QSettings sorts sections and keys by name; the saved file lists them in
// the store's own order instead, so a person reading it finds related values
// together. Anything it does not expect is kept, after the expected lines.
QByteArray inFileOrder(const QByteArray& formatted)
{
    const QByteArray eol = formatted.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
    std::vector<QByteArray> sectionOrder;
    std::map<QByteArray, std::vector<QByteArray>> linesOf;  // section -> its lines, as written
    QByteArray section;
    for (QByteArray line : formatted.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2);
            if (!linesOf.count(section))
                sectionOrder.push_back(section);
            linesOf[section];
            continue;
        }
        linesOf[section].push_back(line);
    }

    auto takeLine = [](std::vector<QByteArray>& lines, const QByteArray& key) -> QByteArray {
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            if (it->left(it->indexOf('=')) == key) {
                QByteArray line = *it;
                lines.erase(it);
                return line;
            }
        }
        return QByteArray();
    };
    auto emitSection = [&](const QByteArray& name, std::vector<QByteArray> keyedLines,
                           const std::vector<const char*>& keys) {
        QByteArray text = '[' + name + ']' + eol;
        for (const char* key : keys) {
            const QByteArray line = takeLine(keyedLines, key);
            if (!line.isEmpty())
                text += line + eol;
        }
        for (const QByteArray& rest : keyedLines)
            text += rest + eol;
        return text + eol;
    };

    QByteArray ordered;
    for (const char* name : tableSections()) {
        const auto it = linesOf.find(name);
        if (it == linesOf.end())
            continue;
        std::vector<const char*> keys;
        for (const SettingsEntry& e : settingsTable())
            if (qstrcmp(e.section, name) == 0)
                keys.push_back(e.key);
        ordered += emitSection(it->first, it->second, keys);
        linesOf.erase(it);
    }
    for (const QByteArray& name : sectionOrder)
        if (linesOf.count(name))
            ordered += emitSection(name, linesOf[name], {});
    return ordered;
}

// The whole file, or false when it exists but cannot be read. A missing file
// reads as empty.
bool readWholeFile(const QString& path, QByteArray* content)
{
    content->clear();
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    // A settings file is a few hundred bytes; anything huge is not one, and
    // is not worth the memory of reading it.
    constexpr qint64 kLargestSettingsFile = 1 << 20;
    if (!info.isFile() || info.size() > kLargestSettingsFile)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    *content = f.readAll();
    return f.error() == QFileDevice::NoError;
}

// Replaces the file in one step, so a failed save leaves the old file whole.
bool replaceWholeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(content) != content.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

} // namespace

AppSettings::Locations AppSettings::standardLocations()
{
    // QSettings would keep "Quillon Research\Tonvera Pro" as one folder name
    // on Unix, so the nested folders are built here. Asking QSettings for the
    // organization's folder keeps its per-platform base (the roaming
    // application-data folder on Windows, the XDG config folder on Linux).
    const QSettings probe(QSettings::IniFormat, QSettings::UserScope,
                          QLatin1String(kOrganization), QLatin1String(kApplication));
    const QString organizationFolder = QFileInfo(probe.fileName()).absolutePath();

    Locations where;
    where.iniFile = organizationFolder + QLatin1Char('/') + QLatin1String(kProduct) + QLatin1Char('/')
                    + QLatin1String(kApplication) + QStringLiteral(".ini");
    where.documentsFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return where;
}

AppSettings::AppSettings() : AppSettings(standardLocations()) {}

AppSettings::AppSettings(const Locations& locations)
    : iniFile_(locations.iniFile)
    , defaults_(makeDefaults())
    , recordingsFolder_(makeRecordingsFolder(locations.documentsFolder))
{
    resetToDefaults();
    firstExecution = true;
}

AppSettings::~AppSettings() = default;

StoredValues AppSettings::makeDefaults()
{
    StoredValues d;
    d.inputDeviceName = QString::fromUtf8("Não definido");
    d.outputDeviceName = d.inputDeviceName;
    d.apiNumber = platformDefaultApiNumber();
    d.apiName = apiNameFor(d.apiNumber);
    return d;
}

QString AppSettings::makeRecordingsFolder(const QString& documentsFolder)
{
    // Without a documents folder the recordings go under the home folder,
    // never to the root of a drive.
    QString base = QDir::fromNativeSeparators(documentsFolder);
    if (base.isEmpty())
        base = QDir::homePath();
    // One folder in every interface language: switching the language must not
    // split a client's takes in two places.
    const QString folder = QDir::cleanPath(base + QLatin1Char('/') + QString::fromUtf8(kRecordingsFolderName));
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder);
}

QString AppSettings::iniFileName() const { return iniFile_; }

QString AppSettings::apiNameFor(int n)
{
    if (n < 0 || n >= static_cast<int>(kApiNames.size()))
        return QString();
    return QLatin1String(kApiNames[static_cast<size_t>(n)]);
}

int AppSettings::platformDefaultApiNumber()
{
#ifdef Q_OS_WIN
    return 6;
#else
    return 1;
#endif
}

int AppSettings::storedLanguage(const QString& iniFile)
{
    QByteArray content;
    if (!readWholeFile(iniFile, &content))
        return 0;
    return languageFrom(IniFile(content));
}

bool AppSettings::setApiNumber(int n)
{
    apiNumber = n;
    const QString name = apiNameFor(n);
    if (name.isEmpty())
        return false;
    apiName = name;
    return true;
}

void AppSettings::resetToDefaults()
{
    static_cast<SettingsValues&>(*this) = defaults_;
}

int algorithmNumber(PitchAlgorithm algorithm)
{
    switch (algorithm) {
    case PitchAlgorithm::TimeDomain:
        break;
    case PitchAlgorithm::FrequencyDomain:
        return 1;
    }
    return 0;
}

AudioDeviceRef AppSettings::inputDevice() const
{
    return {apiNumber, inputDeviceId, inputDeviceName, inputChannels};
}

AudioDeviceRef AppSettings::outputDevice() const
{
    return {apiNumber, outputDeviceId, outputDeviceName, outputChannels};
}

RoundTripSetup AppSettings::roundTripSetup(int streamFramesPerCycle) const
{
    return {apiNameFor(apiNumber), inputDeviceName, outputDeviceName, sampleRate, streamFramesPerCycle, numberOfBuffers};
}

bool AppSettings::read()
{
    settingsInvalid = false;
    QByteArray content;
    const bool readable = readWholeFile(iniFile_, &content);
    const IniFile file(content);
    const bool allNumbersParsed = readValues(file);
    measuredRoundTrips.readFrom(file);

    bool wellFormed = file.headersClosed();
    bool typedValues = false;
    for (const char* section : tableSections()) {
        wellFormed = wellFormed && file.sectionWellFormed(QLatin1String(section));
        typedValues = typedValues || file.sectionHoldsTypedValue(QLatin1String(section));
    }
    // Even when the file is damaged, whatever was read from it is checked:
    // the engine and the pitch shifters rely on every size being in range.
    // Typed values are never written by the store, so a file holding them
    // (under any key of a section read here) was not made by it.
    if (!allNumbersParsed || typedValues || !valuesInRange()) {
        settingsInvalid = true;
        resetToDefaults();
        return false;
    }
    return readable && wellFormed;
}

bool AppSettings::readValues(const IniFile& file)
{
    KeyReader key(file);
    StoredValues& values = *this;
    for (const SettingsEntry& e : settingsTable())
        std::visit([&](auto member) { values.*member = key.read(e, defaults_.*member); }, e.member);
    // A file the store wrote before the compensated delay existed (it has
    // the delay but not that key) meant the ring delay alone.
    key.enter("Settings");
    if (key.has("delayValue") && !key.has("compensatedDelay"))
        compensatedDelay = false;

    return !key.anyUnparsed();
}

bool AppSettings::valuesInRange()
{
    bool ok = true;
    const StoredValues& values = *this;
    for (const SettingsEntry& e : settingsTable()) {
        if (e.reading != Reading::Checked)
            continue;
        if (const auto* member = std::get_if<int StoredValues::*>(&e.member))
            ok = ok && e.check.accepts(values.**member);
    }
    // Only meaningful once both factors are known to be sane (and cannot overflow).
    if (ok && bufferSize * numberOfBuffers > 4096)
        ok = false;
    if (!setApiNumber(apiNumber))
        ok = false;
    return ok;
}

bool AppSettings::write()
{
    writeFailed = false;
    ScratchIni scratch;
    QByteArray content;
    bool formatted = false;
    if (scratch.valid()) {
        // The scratch file starts empty, so keys this version does not know
        // never reach the saved file.
        QSettings ini(scratch.path(), QSettings::IniFormat);
        writeValues(ini);
        measuredRoundTrips.writeTo(ini);
        ini.sync();
        formatted = ini.status() == QSettings::NoError;
    }
    if (!formatted || !scratch.take(&content) || !replaceWholeFile(iniFile_, inFileOrder(content))) {
        writeFailed = true;
        return false;
    }
    return true;
}

void AppSettings::writeValues(QSettings& s) const
{
    const StoredValues& values = *this;
    for (const SettingsEntry& e : settingsTable()) {
        s.beginGroup(QLatin1String(e.section));
        std::visit(
            [&](auto member) {
                if (isWritten(e, values.*member))
                    s.setValue(QLatin1String(e.key), writtenValue(values.*member));
            },
            e.member);
        s.endGroup();
    }
}
