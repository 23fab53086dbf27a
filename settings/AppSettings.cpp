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

#include <array>
#include <map>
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

bool outside(int value, int low, int high) { return value < low || value > high; }

constexpr int kEnglish = 31;     // QLocale::English
constexpr int kPortuguese = 91;  // QLocale::Portuguese

// The client chosen when the program last ran; like the language, a bad
// entry only means "none chosen" and never fails the file's checks.
qint64 practiceClientFrom(const IniFile& file)
{
    bool ok = false;
    const qint64 id = file.value(QStringLiteral("GUI"), QStringLiteral("practiceClient")).toString().toLongLong(&ok);
    return ok && id > 0 ? id : 0;
}

int languageFrom(const IniFile& file)
{
    bool ok = false;
    const int n = file.value(QStringLiteral("GUI"), QStringLiteral("language")).toString().toInt(&ok);
    return ok && (n == kEnglish || n == kPortuguese) ? n : 0;
}

// The sections read() takes values from, in the order it reads them.
const char* const kSectionsRead[] = {"IniInfo", "AudioIO", "GUI", "Settings"};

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

// Sections and keys in the order the file lists them.
struct FileSection {
    const char* name;
    std::vector<const char*> keys;
};

const std::vector<FileSection>& fileLayout()
{
    static const std::vector<FileSection> layout = {
        {"AudioIO",
         {"PlayBackDeviceName", "PlayBackDeviceId", "PlayBackDeviceChannels", "RecordDeviceName", "RecordDeviceId",
          "RecordDeviceChannels", "SampleRate", "BufferSize", "NmrBuffers", "APINumber"}},
        {"GUI", {"timeVis", "specVis", "advnVis", "fileVis", "language", "practiceClient"}},
        {"Settings",
         {"delayValue", "pitchValue", "volumnValue", "algorithm", "autoSave", "autoStart", "recentFilePath",
          "recordInterval", "firstExecution", "compensatedDelay"}},
        {"IniInfo", {"IniVersion"}},
    };
    return layout;
}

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
    for (const FileSection& s : fileLayout()) {
        const auto it = linesOf.find(s.name);
        if (it == linesOf.end())
            continue;
        ordered += emitSection(it->first, it->second, s.keys);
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

SettingsValues AppSettings::makeDefaults()
{
    SettingsValues d;
    d.playBackDeviceName = QString::fromUtf8("Não definido");
    d.recordDeviceName = d.playBackDeviceName;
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

AudioDeviceRef AppSettings::inputDevice() const
{
    return {apiNumber, playBackDeviceId, playBackDeviceName, playBackDeviceChannels};
}

AudioDeviceRef AppSettings::outputDevice() const
{
    return {apiNumber, recordDeviceId, recordDeviceName, recordDeviceChannels};
}

RoundTripSetup AppSettings::roundTripSetup(int streamFramesPerCycle) const
{
    return {apiNameFor(apiNumber), playBackDeviceName, recordDeviceName, sampleRate, streamFramesPerCycle, nmrBuffers};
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
    for (const char* section : kSectionsRead) {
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
    const SettingsValues& d = defaults_;

    key.enter("IniInfo");
    iniVersion = key.lenientInteger("IniVersion", 0);

    key.enter("AudioIO");
    playBackDeviceName = key.text("PlayBackDeviceName", d.playBackDeviceName);
    playBackDeviceId = key.integer("PlayBackDeviceId", d.playBackDeviceId);
    playBackDeviceChannels = key.integer("PlayBackDeviceChannels", d.playBackDeviceChannels);
    recordDeviceName = key.text("RecordDeviceName", d.recordDeviceName);
    recordDeviceId = key.integer("RecordDeviceId", d.recordDeviceId);
    recordDeviceChannels = key.integer("RecordDeviceChannels", d.recordDeviceChannels);
    sampleRate = key.integer("SampleRate", d.sampleRate);
    bufferSize = key.integer("BufferSize", d.bufferSize);
    nmrBuffers = key.integer("NmrBuffers", d.nmrBuffers);
    apiNumber = key.integer("APINumber", d.apiNumber);

    key.enter("GUI");
    timeVis = key.boolean("timeVis", d.timeVis);
    specVis = key.boolean("specVis", d.specVis);
    advnVis = key.boolean("advnVis", d.advnVis);
    fileVis = key.boolean("fileVis", d.fileVis);
    language = languageFrom(file);
    practiceClientId = practiceClientFrom(file);

    key.enter("Settings");
    delayValue = key.integer("delayValue", d.delayValue);
    pitchValue = key.integer("pitchValue", d.pitchValue);
    volumnValue = key.integer("volumnValue", d.volumnValue);
    algorithm = key.integer("algorithm", d.algorithm);
    autoSave = key.boolean("autoSave", d.autoSave);
    autoStart = key.boolean("autoStart", d.autoStart);
    recentFilePath = key.text("recentFilePath", d.recentFilePath);
    recordInterval = key.integer("recordInterval", d.recordInterval);
    firstExecution = key.boolean("firstExecution", true);
    // A file the store wrote before this key existed (it has the delay but not
    // the key) meant the ring delay alone; a new file follows the default.
    const bool writtenBeforeTheKey = key.has("delayValue");
    compensatedDelay = key.strictBoolean("compensatedDelay", writtenBeforeTheKey ? false : d.compensatedDelay);

    return !key.anyUnparsed();
}

bool AppSettings::valuesInRange()
{
    bool ok = true;
    if (outside(sampleRate, 8000, 48000))
        ok = false;
    if (bufferSize != 128 && bufferSize != 256 && bufferSize != 512 && bufferSize != 1024)
        ok = false;
    if (outside(nmrBuffers, 2, 8))
        ok = false;
    // Only meaningful once both factors are known to be sane (and cannot overflow).
    if (ok && bufferSize * nmrBuffers > 4096)
        ok = false;
    // The engine hands channel counts and device numbers to the audio
    // library as unsigned numbers.
    if (outside(playBackDeviceChannels, 1, 2))
        ok = false;
    if (outside(recordDeviceChannels, 1, 2))
        ok = false;
    if (playBackDeviceId < 0 || recordDeviceId < 0)
        ok = false;
    if (!setApiNumber(apiNumber))
        ok = false;
    if (outside(delayValue, 40, 200))
        ok = false;
    if (outside(pitchValue, -100, 100))
        ok = false;
    if (outside(volumnValue, 0, 100))
        ok = false;
    if (outside(algorithm, 0, 1))
        ok = false;
    if (outside(recordInterval, kShortestRecordingSeconds, kLongestRecordingSeconds))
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
    s.beginGroup(QStringLiteral("AudioIO"));
    s.setValue(QStringLiteral("PlayBackDeviceName"), playBackDeviceName);
    s.setValue(QStringLiteral("PlayBackDeviceId"), playBackDeviceId);
    s.setValue(QStringLiteral("PlayBackDeviceChannels"), playBackDeviceChannels);
    s.setValue(QStringLiteral("RecordDeviceName"), recordDeviceName);
    s.setValue(QStringLiteral("RecordDeviceId"), recordDeviceId);
    s.setValue(QStringLiteral("RecordDeviceChannels"), recordDeviceChannels);
    s.setValue(QStringLiteral("SampleRate"), sampleRate);
    s.setValue(QStringLiteral("BufferSize"), bufferSize);
    s.setValue(QStringLiteral("NmrBuffers"), nmrBuffers);
    s.setValue(QStringLiteral("APINumber"), apiNumber);
    s.endGroup();

    s.beginGroup(QStringLiteral("GUI"));
    s.setValue(QStringLiteral("timeVis"), timeVis);
    s.setValue(QStringLiteral("specVis"), specVis);
    s.setValue(QStringLiteral("advnVis"), advnVis);
    s.setValue(QStringLiteral("fileVis"), fileVis);
    if (language == kEnglish || language == kPortuguese)
        s.setValue(QStringLiteral("language"), language);
    if (practiceClientId > 0)
        s.setValue(QStringLiteral("practiceClient"), practiceClientId);
    s.endGroup();

    s.beginGroup(QStringLiteral("Settings"));
    s.setValue(QStringLiteral("delayValue"), delayValue);
    s.setValue(QStringLiteral("pitchValue"), pitchValue);
    s.setValue(QStringLiteral("volumnValue"), volumnValue);
    s.setValue(QStringLiteral("algorithm"), algorithm);
    s.setValue(QStringLiteral("autoSave"), autoSave);
    s.setValue(QStringLiteral("autoStart"), autoStart);
    s.setValue(QStringLiteral("recentFilePath"), recentFilePath);
    s.setValue(QStringLiteral("recordInterval"), recordInterval);
    s.setValue(QStringLiteral("firstExecution"), firstExecution);
    s.setValue(QStringLiteral("compensatedDelay"), compensatedDelay);
    s.endGroup();

    s.beginGroup(QStringLiteral("IniInfo"));
    s.setValue(QStringLiteral("IniVersion"), iniVersion);
    s.endGroup();
}
