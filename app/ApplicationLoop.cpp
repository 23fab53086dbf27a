#include "ApplicationLoop.h"

#include "InterfaceLanguage.h"
#include "MainWindow.h"
#include "Pictures.h"
#include "QtOwnTranslations.h"
#include "WindowClosing.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>
#include <QTranslator>

// The catalogues are compiled into tv_app, a static library: naming their
// bundle here keeps it linked in and registered.
static void registerTranslationBundle()
{
    Q_INIT_RESOURCE(tv_translations);
}

void registerTranslations()
{
    static const bool registered = (registerTranslationBundle(), true);
    Q_UNUSED(registered);
}

QString catalogueFor(InterfaceLanguage::Language language)
{
    return language == InterfaceLanguage::English ? QStringLiteral(":/translations/translations/zovozivazi_en")
                                        : QStringLiteral(":/translations/translations/zovozivazi_pt");
}

QString applyApplicationStyle()
{
    // Qt 5 has Cleanlooks only through a style plug-in.
    for (const char* name : {"Cleanlooks", "Fusion"}) {
        if (QApplication::setStyle(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    }
    return QApplication::style() ? QApplication::style()->objectName() : QString();
}

int runApplicationLoop(int& argc, char** argv, const ApplicationLoopOptions& options)
{
    registerTranslations();
    // The form is laid out in pixels; on a high-density screen Qt scales it and
    // the pictures' 2x renderings keep it sharp. Both must be set before the
    // first application object.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    InterfaceLanguage::Language language = InterfaceLanguage::atStart(
        AppSettings::storedLanguage(options.locations.iniFile), InterfaceLanguage::systemInterfaceLocale());
    for (;;) {
        auto* application = new QApplication(argc, argv);
        auto* translator = new QTranslator;
        // A missing catalogue leaves the translator empty: the Portuguese source texts show.
        translator->load(catalogueFor(language));
        application->installTranslator(translator);
        auto* qtTexts = new QtOwnTranslations(language);
        applyApplicationStyle();
        // The title bar's and task switcher's icon, and the menu entry that
        // desktops (Wayland's in particular) match the running window with.
        tv::initPictures();
        application->setWindowIcon(QIcon(QStringLiteral(":/image/appicons/zovozivazi_16x16.png")));
        QGuiApplication::setDesktopFileName(QStringLiteral("tonvera-pro"));

        auto* window = new MainWindow(language, options.locations);
        window->show();
        if (options.windowShown)
            options.windowShown(*window);
        WindowClosing::endLoopWhenClosed(*application, *window, window->tray());
        application->exec();

        const bool restart = window->restartRequested();
        language = window->language();
        application->removeTranslator(translator);
        delete qtTexts;
        // Taken down in this order also on the way out, so the engine closes
        // its audio stream and releases the device before the process ends.
        delete window;
        delete translator;
        delete application;
        if (!restart)
            return 0;
    }
}
