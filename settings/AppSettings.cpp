#include "AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QVariant>

#include <array>

namespace {

const char* const kOrganization = "Quillon Research";
const char* const kProduct = "Tonvera Pro";
const char* const kApplication = "Config";

const std::array<const char*, 8> kApiNames = {
    "UNSPECIFIED", "LINUX_ALSA", "LINUX_OSS", "UNIX_JACK",
    "MACOSX_CORE", "WINDOWS_ASIO", "WINDOWS_DS", "RTAUDIO_DUMMY",
};

// Reads one key, converting with Qt's rules. A number that does not parse
// marks the file as unusable rather than silently becoming 0.
class KeyReader {
public:
    explicit KeyReader(QSettings& ini) : ini_(ini) {}

    int integer(const char* key, int fallback)
    {
        const QVariant v = ini_.value(QLatin1String(key), fallback);
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok) {
            unparsed_ = true;
            return fallback;
        }
        return n;
    }

    // The version number decides nothing, so an odd value is kept, not refused.
    int lenientInteger(const char* key, int fallback)
    {
        return ini_.value(QLatin1String(key), fallback).toInt();
    }

    bool boolean(const char* key, bool fallback)
    {
        return ini_.value(QLatin1String(key), fallback).toBool();
    }

    // An unquoted value with commas comes back from the INI parser as a list.
    QString text(const char* key, const QString& fallback)
    {
        const QVariant v = ini_.value(QLatin1String(key), fallback);
        if (v.type() == QVariant::StringList)
            return v.toStringList().join(QStringLiteral(", "));
        return v.toString();
    }

    bool anyUnparsed() const { return unparsed_; }

private:
    QSettings& ini_;
    bool unparsed_ = false;
};

bool outside(int value, int low, int high) { return value < low || value > high; }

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
    : ini_(new QSettings(locations.iniFile, QSettings::IniFormat))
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
    const QString folder = QDir::cleanPath(
        base + QLatin1Char('/') + QCoreApplication::translate("QObject", "Gravações Tonvera Pro"));
    if (!QFileInfo::exists(folder))
        QDir().mkpath(folder);
    return QDir::toNativeSeparators(folder);
}

QString AppSettings::iniFileName() const { return ini_->fileName(); }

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

bool AppSettings::read()
{
    settingsInvalid = false;
    // A fresh QSettings object per load: its status keeps the first error it
    // ever met, and a load must report only its own.
    ini_.reset(new QSettings(ini_->fileName(), QSettings::IniFormat));
    const bool allNumbersParsed = readValues();
    if (ini_->status() != QSettings::NoError)
        return false;
    if (!allNumbersParsed)
        settingsInvalid = true;
    if (!valuesInRange())
        settingsInvalid = true;
    if (settingsInvalid) {
        resetToDefaults();
        return false;
    }
    return true;
}

bool AppSettings::readValues()
{
    KeyReader key(*ini_);
    const SettingsValues& d = defaults_;

    ini_->beginGroup(QStringLiteral("IniInfo"));
    iniVersion = key.lenientInteger("IniVersion", 0);
    ini_->endGroup();

    ini_->beginGroup(QStringLiteral("AudioIO"));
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
    ini_->endGroup();

    ini_->beginGroup(QStringLiteral("GUI"));
    timeVis = key.boolean("timeVis", d.timeVis);
    specVis = key.boolean("specVis", d.specVis);
    advnVis = key.boolean("advnVis", d.advnVis);
    fileVis = key.boolean("fileVis", d.fileVis);
    ini_->endGroup();

    ini_->beginGroup(QStringLiteral("Settings"));
    delayValue = key.integer("delayValue", d.delayValue);
    pitchValue = key.integer("pitchValue", d.pitchValue);
    volumnValue = key.integer("volumnValue", d.volumnValue);
    algorithm = key.integer("algorithm", d.algorithm);
    autoSave = key.boolean("autoSave", d.autoSave);
    autoStart = key.boolean("autoStart", d.autoStart);
    recentFilePath = key.text("recentFilePath", d.recentFilePath);
    recordInterval = key.integer("recordInterval", d.recordInterval);
    firstExecution = key.boolean("firstExecution", true);
    ini_->endGroup();

    return !key.anyUnparsed();
}

bool AppSettings::valuesInRange()
{
    bool ok = true;
    if (outside(sampleRate, 8000, 44100))
        ok = false;
    if (bufferSize != 128 && bufferSize != 256 && bufferSize != 512 && bufferSize != 1024)
        ok = false;
    if (outside(nmrBuffers, 2, 8))
        ok = false;
    // Only meaningful once both factors are known to be sane (and cannot overflow).
    if (ok && bufferSize * nmrBuffers > 4096)
        ok = false;
    if (playBackDeviceChannels > 2)
        ok = false;
    if (recordDeviceChannels > 2)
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
    if (outside(recordInterval, 5, 600))
        ok = false;
    return ok;
}

bool AppSettings::write()
{
    writeFailed = false;
    ini_.reset(new QSettings(ini_->fileName(), QSettings::IniFormat));
    ini_->clear();  // keys this version does not know vanish from the file
    writeValues();
    ini_->sync();
    if (ini_->status() != QSettings::NoError) {
        writeFailed = true;
        return false;
    }
    return true;
}

void AppSettings::writeValues()
{
    QSettings& s = *ini_;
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
    s.endGroup();

    s.beginGroup(QStringLiteral("IniInfo"));
    s.setValue(QStringLiteral("IniVersion"), iniVersion);
    s.endGroup();
}
