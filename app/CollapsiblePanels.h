#pragma once

#include <functional>

class ImageExpand;
class QMainWindow;
class QWidget;
class WindowWidgets;
namespace Ui { class guiAppClass; }

// The three panels that open and close under their headers (file panel, time
// plot, spectral plot) and the window size that follows them: the window has a
// fixed width and loses each closed panel's height, so the user never resizes it.
//
// GUI thread only.
class CollapsiblePanels {
public:
    CollapsiblePanels(QMainWindow& window, Ui::guiAppClass& form, WindowWidgets& widgets,
                      std::function<void()> refreshPlots);

    // Remembers the form's full height and the fixed width (the plot picture's
    // width plus the side margins). Call while every panel is still in place.
    void rememberFullSize();
    // Hides the three panels; their headers are built expanded.
    void hideAll();
    // Opens the panels whose flag is set, sizes the window and tells the plots.
    void restore(bool fileShown, bool timeShown, bool specShown);

    void toggleFile();
    void toggleTime();
    void toggleSpectrum();

    // The size rule: full height less each closed panel's height plus 4 pixels,
    // fixed as both the minimum and the maximum size.
    void adjustWindowHeight();

    int fullHeight() const { return fullHeight_; }
    int fixedWidth() const { return fixedWidth_; }

private:
    void setShown(QWidget* panel, ImageExpand* header, bool shown);
    void toggle(QWidget* panel, ImageExpand* header);

    QMainWindow& window_;
    Ui::guiAppClass& form_;
    WindowWidgets& widgets_;
    std::function<void()> refreshPlots_;
    int fullHeight_ = 0;
    int fixedWidth_ = 0;
};
