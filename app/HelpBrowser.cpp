#include "HelpBrowser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

HelpBrowser::HelpBrowser(QHelpEngineCore* engine, QWidget* parent)
    : QTextBrowser(parent)
    , engine_(engine)
{
    // Followed links come through setSource, where web links are sorted out.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

bool HelpBrowser::isExternal(const QUrl& url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")
        || scheme == QLatin1String("ftp");
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    // Pictures and stylesheets are named relative to the page showing them.
    const QUrl url = name.isRelative() ? source().resolved(name) : name;
    if (url.scheme() == QLatin1String("qthelp"))
        return engine_->fileData(url);
    // The manual's pages only name files of the manual; anything else is
    // left to QTextBrowser, which never goes to the network.
    return QTextBrowser::loadResource(type, name);
}

void HelpBrowser::setSource(const QUrl& name)
{
    if (isExternal(name)) {
        QDesktopServices::openUrl(name);
        return;
    }
    QTextBrowser::setSource(name);
}
