/*
 * Keeps loopback figures in a hash under a text key built from the setup, and moves that hash to
 * and from one section of the settings file. Lookups, new measurements and removals all build
 * their key with keyFor, so a setup that differs in any field finds nothing. Figures pass the same
 * range check whether measured or read.
 */
#include "MeasuredRoundTrips.h"

#include "IniFile.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>

namespace {

QString escapedName(QString name)
{
    // '%' must go first: "a|b" becomes "a%7Cb", but escaping '%' last would turn that into
    // "a%257Cb".
    name.replace(QLatin1Char('%'), QLatin1String("%25"));
    name.replace(QLatin1Char('|'), QLatin1String("%7C"));
    name.replace(QLatin1Char('/'), QLatin1String("%2F"));
    name.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return name;
}

bool plausible(long frames) { return frames >= 1 && frames <= MeasuredRoundTrips::kLongestFrames; }

// Interface, two device names and three numbers, as keyFor writes them. Any
// other key (a '/' would even make QSettings file it under a subgroup) is
// not one of ours.
bool wellFormedKey(const QString& key)
{
    const QStringList fields = key.split(QLatin1Char('|'));
    if (fields.size() != 6 || key.contains(QLatin1Char('/')) || key.contains(QLatin1Char('\\')))
        return false;
    for (int i = 3; i < 6; ++i) {
        bool ok = false;
        const int n = fields[i].toInt(&ok);
        // Converting back to text rejects other spellings: "0512" parses as 512, yet no lookup
        // would ever ask for it.
        if (!ok || n <= 0 || QString::number(n) != fields[i])
            return false;
    }
    return true;
}

} // namespace

QString MeasuredRoundTrips::keyFor(const RoundTripSetup& s)
{
    return QStringList{s.apiName, escapedName(s.inputDevice), escapedName(s.outputDevice),
                       QString::number(s.sampleRate), QString::number(s.framesPerCycle),
                       QString::number(s.numberOfBuffers)}
        .join(QLatin1Char('|'));
}

long MeasuredRoundTrips::frames(const RoundTripSetup& setup) const
{
    // -1 cannot be mistaken for a figure, since stored ones are at least 1.
    return entries_.value(keyFor(setup), -1);
}

bool MeasuredRoundTrips::remember(const RoundTripSetup& setup, long frames)
{
    if (!plausible(frames))
        return false;
    entries_.insert(keyFor(setup), frames);
    return true;
}

bool MeasuredRoundTrips::forget(const RoundTripSetup& setup)
{
    return entries_.remove(keyFor(setup)) > 0;
}

int MeasuredRoundTrips::readFrom(const IniFile& file)
{
    entries_.clear();
    int dropped = 0;
    const QString section = QLatin1String(kSection);
    for (const QString& key : file.keys(section)) {
        const QVariant value = file.value(section, key);
        // An unquoted comma list arrives as a QStringList, so "1061,5" is dropped here without
        // being parsed.
        bool ok = value.type() == QVariant::String;
        const long frames = ok ? value.toString().trimmed().toLong(&ok) : -1;
        if (ok && plausible(frames) && wellFormedKey(key))
            entries_.insert(key, frames);
        else
            ++dropped;
    }
    return dropped;
}

void MeasuredRoundTrips::writeTo(QSettings& settings) const
{
    // Keys are only set, never removed: one that settings already holds for a forgotten setup
    // stays unless the caller clears it.
    if (entries_.isEmpty())
        return;
    settings.beginGroup(QLatin1String(kSection));
    for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it)
        settings.setValue(it.key(), qlonglong(it.value()));
    settings.endGroup();
}
