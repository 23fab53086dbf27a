// Every picture the program names must come out of the bundle, at the size
// its place on screen expects, with a double-size rendering beside it.

#include "GuiTestSupport.h"
#include "Pictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

// Runs first: a program that links tv_widgets finds the bundle before any
// widget exists (a form's icons load while the window is still being built).
TEST(PictureBundle, RegisteredAtStartWithoutAnyWidget)
{
    EXPECT_TRUE(QFile::exists(":/image/help/help_16x16.png"));
}

struct Picture
{
    const char *name;
    QSize size;  // logical size; the @2x rendering is twice as large
};

const QSize wideButton(81, 24), narrowButton(38, 24), trayIcon(16, 16);

// The names the windows use and the sizes of the places that show them.
const Picture catalogue[] = {
    {":/image/play-enable.png", wideButton},         {":/image/play-disable.png", wideButton},
    {":/image/play-over.png", wideButton},           {":/image/play-active.png", wideButton},
    {":/image/stop-enable.png", wideButton},         {":/image/stop-over.png", wideButton},
    {":/image/stop-disable.png", wideButton},        {":/image/filerec-enable.png", wideButton},
    {":/image/filerec-disable.png", wideButton},     {":/image/filerec-over.png", wideButton},
    {":/image/filerec-active.png", wideButton},      {":/image/fileplay-enable.png", wideButton},
    {":/image/fileplay-disable.png", wideButton},    {":/image/fileplay-over.png", wideButton},
    {":/image/fileplay-active.png", wideButton},     {":/image/filestop-enable.png", wideButton},
    {":/image/filestop-over.png", wideButton},       {":/image/filestop-disable.png", wideButton},
    {":/image/fileopen-enable.png", narrowButton},   {":/image/fileopen-disable.png", narrowButton},
    {":/image/fileopen-over.png", narrowButton},     {":/image/filenew-enable.png", narrowButton},
    {":/image/filenew-disable.png", narrowButton},   {":/image/filenew-over.png", narrowButton},
    {":/image/expand.png", {11, 11}},                {":/image/collapse.png", {11, 11}},
    // The window's fixed width is this picture's width plus 10.
    {":/image/timeplot.png", {489, 130}},            {":/image/specplot.png", {489, 130}},
    // Exactly the live plot's area, so the tiled brush never repeats.
    {":/image/innerplot.png", {446, 92}},
    {":/image/quilloncopyright.png", {210, 28}},
    {":/image/help/help_16x16.png", trayIcon},       {":/image/options_16x16.png", trayIcon},
    {":/image/systemtray/close-tray.png", trayIcon},
    {":image/systemtray/restore-tray.png", trayIcon},
    {":image/systemtray/play-tray.png", trayIcon},
    {":image/systemtray/stop-tray.png", trayIcon},
    {":image/systemtray/bypassenable-tray.png", trayIcon},
    {":image/systemtray/bypassdisable-tray.png", trayIcon},
    {":image/appicons/zovozivazi_16x16.png", trayIcon},
    // The options dialog's corner picture and its advanced-settings header.
    {":/image/options/logo-som.png", {64, 48}},
    {":/image/options/warningexpand.png", {22, 22}},
    {":/image/options/warningcollapse.png", {22, 22}},
};

class CataloguedPicture : public ::testing::TestWithParam<Picture>
{
protected:
    void SetUp() override { tvtest::ensureApplication(); }
};

QString doubleSizeName(const QString &name)
{
    QString result = name;
    return result.insert(result.lastIndexOf('.'), "@2x");
}

TEST_P(CataloguedPicture, LoadsAtItsSizeWithASharpVariant)
{
    const Picture p = GetParam();
    const QString name = QString::fromUtf8(p.name);

    const QImage picture(name);
    ASSERT_FALSE(picture.isNull()) << p.name;
    EXPECT_EQ(picture.size(), p.size);
    EXPECT_FALSE(tv::loadPicture(name).isNull());

    const QImage sharp(doubleSizeName(name));
    ASSERT_FALSE(sharp.isNull()) << p.name;
    EXPECT_EQ(sharp.size(), p.size * 2);
}

INSTANTIATE_TEST_SUITE_P(
    Bundle, CataloguedPicture, ::testing::ValuesIn(catalogue),
    [](const ::testing::TestParamInfo<Picture> &info) {
        QString n = QString::fromUtf8(info.param.name).section('/', 1);
        n.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return n.toStdString();
    });

// Every picture name written anywhere in the program's sources and forms.
QSet<QString> namesInSources()
{
    static const QRegularExpression pictureName(":/?image/[A-Za-z0-9_./@-]+\\.png");
    QSet<QString> names;
    for (const char *folder : {"app", "settings", "engine", "display", "tools", "resources"}) {
        QDirIterator it(QDir(TV_SOURCE_DIR).filePath(folder),
                        {"*.cpp", "*.h", "*.ui"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            auto matches = pictureName.globalMatch(text);
            while (matches.hasNext())
                names.insert(matches.next().captured(0));
        }
    }
    return names;
}

TEST(PictureBundle, EveryNameInTheSourcesLoads)
{
    tvtest::ensureApplication();
    QStringList missing;
    const QSet<QString> names = namesInSources();
    for (const QString &name : names)
        if (QImage(name).isNull())
            missing << name;
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}

TEST(PictureBundle, EveryBundledPictureIsCatalogued)
{
    // A picture nobody names is either dead weight or a misspelt name.
    QSet<QString> known;
    for (const Picture &p : catalogue)
        known.insert(QString::fromUtf8(p.name).remove(QRegularExpression("^:/?image/")));
    QDirIterator it(":/image", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    QStringList unknown;
    while (it.hasNext()) {
        const QString name = it.next().remove(QRegularExpression("^:/image/")).remove("@2x");
        if (!known.contains(name))
            unknown << name;
    }
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(", ").toStdString();
}

} // namespace
