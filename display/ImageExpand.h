#pragma once
// A clickable picture in a section header that opens and closes the section.
// It only reports the wish (visibilityRequested); the owner shows or hides the section.
// It can be reached with Tab and toggled with Space or Enter; it then shows a
// focus frame.
// GUI thread only.

#include <QLabel>
#include <QPixmap>
#include <QString>

class ImageExpand : public QLabel
{
    Q_OBJECT

public:
    explicit ImageExpand(QWidget *parent = nullptr);

    // Resource names of the picture shown while the section is collapsed and
    // the one shown while it is expanded. Starts expanded.
    void setImages(const QString &collapsedPicture, const QString &expandedPicture);

    // Scales both pictures to width x height (aspect ratio ignored) and takes
    // that size; 0 or less keeps the widget's current width or height.
    void fitTo(int width, int height);

    // Puts the header into a state without emitting anything, for owners that
    // restore a stored section state.
    void setCollapsed(bool collapsed);
    bool isCollapsed() const { return collapsed_; }

    // What a click does: switches the picture and asks for the other state.
    void toggle();

signals:
    // 1: the section is to be shown; 0: it is to be hidden.
    void visibilityRequested(int show);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void showStatePicture();

    QPixmap collapsedPicture_;
    QPixmap expandedPicture_;
    bool collapsed_ = false;
};
