#pragma once

#include <QTextBrowser>

class QHelpEngineCore;

// Shows the manual's pages. The pages and their pictures come out of the
// compiled documentation (qthelp:// addresses), so every resource is asked of
// the help engine; links to the web are handed to the desktop's browser and
// never followed here, where they would show an empty page.
//
// GUI thread only.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QHelpEngineCore* engine, QWidget* parent = nullptr);

    QVariant loadResource(int type, const QUrl& name) override;

    static bool isExternal(const QUrl& url);

    // Every followed link comes through here (Qt 5).
    using QTextBrowser::setSource;
    void setSource(const QUrl& name) override;

private:
    QHelpEngineCore* engine_;
};
