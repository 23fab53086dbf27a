/*
 * Opens and closes three panels and keeps the window as tall as the open ones need.
 * rememberFullSize has to run first, since adjustWindowHeight subtracts from the height it stored.
 * After that, restore or a toggle sets a panel and its header together, resizes the window and
 * then refreshes the plots.
 */
#include "CollapsiblePanels.h"

#include "ImageExpand.h"
#include "Pictures.h"
#include "WindowWidgets.h"
#include "ui_guiApp.h"

#include <QImage>
#include <QLayout>
#include <QMainWindow>

namespace {

constexpr int kSideMargins = 10;
constexpr int kPanelGap = 4;

} // namespace

CollapsiblePanels::CollapsiblePanels(QMainWindow& window, Ui::guiAppClass& form, WindowWidgets& widgets,
                                     std::function<void()> refreshPlots)
    : window_(window)
    , form_(form)
    , widgets_(widgets)
    , refreshPlots_(std::move(refreshPlots))
{
}

void CollapsiblePanels::rememberFullSize()
{
    // Lay the form out once now, so the panels have their real heights even
    // though the window has not been shown yet.
    if (window_.layout())
        window_.layout()->activate();
    // The window's layout goes first because it gives the central widget the size that this layout
    // divides among the panels.
    if (form_.centralwidget->layout())
        form_.centralwidget->layout()->activate();

    fullHeight_ = window_.height();
    tv::initPictures();
    const QImage plotPicture(QStringLiteral(":/image/timeplot.png"));
    const int pictureWidth = plotPicture.isNull() ? form_.timePlotBox->width() : plotPicture.width();
    fixedWidth_ = pictureWidth + kSideMargins;
}

void CollapsiblePanels::hideAll()
{
    form_.fileGroupBox->hide();
    form_.timePlotBox->hide();
    form_.specPlotBox->hide();
}

void CollapsiblePanels::restore(bool fileShown, bool timeShown, bool specShown)
{
    setShown(form_.fileGroupBox, widgets_.fileHeader, fileShown);
    setShown(form_.timePlotBox, widgets_.timeHeader, timeShown);
    setShown(form_.specPlotBox, widgets_.spectralHeader, specShown);
    adjustWindowHeight();
    if (refreshPlots_)
        refreshPlots_();
}

void CollapsiblePanels::toggleFile()
{
    toggle(form_.fileGroupBox, widgets_.fileHeader);
}

void CollapsiblePanels::toggleTime()
{
    toggle(form_.timePlotBox, widgets_.timeHeader);
}

void CollapsiblePanels::toggleSpectrum()
{
    toggle(form_.specPlotBox, widgets_.spectralHeader);
}

void CollapsiblePanels::adjustWindowHeight()
{
    int height = fullHeight_;
    for (QWidget* panel : std::initializer_list<QWidget*>{form_.fileGroupBox, form_.specPlotBox, form_.timePlotBox}) {
        // isHidden follows the panel's own setVisible, not the window's, so the sum also holds
        // before the window is shown. A hidden panel keeps its last height: from 700, closed
        // panels of 100 and 150 leave 700 - 104 - 154 = 442.
        if (panel->isHidden())
            height -= panel->height() + kPanelGap;
    }
    window_.setMinimumSize(fixedWidth_, height);
    window_.setMaximumSize(fixedWidth_, height);
}

void CollapsiblePanels::setShown(QWidget* panel, ImageExpand* header, bool shown)
{
    panel->setVisible(shown);
    header->setCollapsed(!shown);
}

void CollapsiblePanels::toggle(QWidget* panel, ImageExpand* header)
{
    // A hidden panel is to be shown and the reverse, so the panel's own state decides and the
    // header follows it.
    setShown(panel, header, panel->isHidden());
    adjustWindowHeight();
    if (refreshPlots_)
        refreshPlots_();
}
