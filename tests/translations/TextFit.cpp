/*
 * Compares the pixels a widget's text needs with the pixels the widget has, and lists the widgets
 * where the need is larger. The public functions share one walk: widgetsOf collects the widgets,
 * unseen drops what the user cannot see, and qobject_cast picks the text by class. cutTexts then
 * gets a Need from the helper for that class and turns a failing one into a line of text with
 * describe. Widgets are only read, at their current size, so the layout must be settled before a
 * check runs.
 */
#include "TextFit.h"

#include <QFontInfo>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>

namespace textfit {

namespace {

// Hidden on purpose (by itself, not through a collapsed panel), or placed
// where its parent cannot show it.
bool unseen(const QWidget* w)
{
    // A window that has not been shown also counts as hidden, so windows are exempt here and a
    // form can be checked without appearing on screen.
    if (w->isHidden() && !w->isWindow())
        return true;
    const QWidget* parent = w->parentWidget();
    // geometry() is in the parent's coordinates, so a child at x = 400 in a parent 300 px wide is
    // unseen, while one that overlaps by a pixel is checked. A window's geometry is in screen
    // coordinates and cannot be compared this way.
    return parent && !w->isWindow() && !parent->rect().intersects(w->geometry());
}

// The widgets of root's own window: a dialog the window owns is a window of its own.
QList<QWidget*> widgetsOf(QWidget* root)
{
    QList<QWidget*> widgets{root};
    // findChildren is recursive and also enters owned dialogs; comparing window() drops those
    // together with everything inside them.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->window() == root->window())
            widgets << w;
    }
    return widgets;
}

// Splits first because horizontalAdvance does not break lines at a newline. An empty text gives 0.
int widestLine(const QFontMetrics& metrics, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

QString withoutMnemonic(QString text)
{
    // A doubled && stands for a visible ampersand, so it is parked as \x01 while the single ones
    // go: "Save && &Quit" becomes "Save & Quit".
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Both numbers are widths, except for a word-wrapped label, where they are heights. An exact match
// still fits.
struct Need {
    int needed = 0;
    int available = 0;
    bool fits() const { return needed <= available; }
};

Need labelNeed(const QLabel* label)
{
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    // Wrapped text grows downwards, so the height is what can run out. heightForWidth already
    // includes the margins, hence the comparison with the full height and not with room.
    if (label->wordWrap())
        return {label->heightForWidth(label->width()), label->height()};
    // Measured as plain text, the tags would count as visible characters. The document's own
    // default margin is set to zero because room already leaves out the label's margins.
    if (Qt::mightBeRichText(label->text())) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setHtml(label->text());
        document.setDocumentMargin(0);
        return {int(std::ceil(document.idealWidth())), room.width()};
    }
    return {widestLine(label->fontMetrics(), label->text()), room.width()};
}

// What a push button draws: its text and icon inside the style's
// button margin and frame (the style's own minimum button width left out,
// which a narrow form is free to ignore).
Need plainButtonNeed(const QAbstractButton* button)
{
    const QStyle* style = button->style();
    int content = widestLine(button->fontMetrics(), withoutMnemonic(button->text()));
    if (!button->icon().isNull())
        content += button->iconSize().width() + 4;
    // The button margin covers both sides together, the frame width one side only. With a text of
    // 60, a margin of 6 and a frame of 2, the need is 60 + 6 + 4 = 70, so a button 70 px wide fits
    // and one of 69 does not.
    const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                        + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return {content + margins, button->width()};
}

// A check box or radio button draws its text in the room the style leaves
// beside the indicator; its size hint adds focus margins on top, which a
// fixed form need not provide.
Need indicatorButtonNeed(const QAbstractButton* button, QStyle::SubElement contents)
{
    // initStyleOption is protected in the button classes, so the option is filled by hand.
    // initFrom supplies the rectangle from which the style works out the contents.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    // TextShowMnemonic makes the style treat & as a mnemonic mark, so the raw text can be passed
    // without withoutMnemonic.
    int needed = button->style()
                     ->itemTextRect(button->fontMetrics(), QRect(), Qt::TextShowMnemonic, false, button->text())
                     .width();
    if (!button->icon().isNull())
        needed += button->iconSize().width() + 4;
    return {needed, room.width()};
}

// A tool button draws its text inside its frame alone, with no button
// margin: small square buttons rely on it.
Need toolButtonNeed(const QToolButton* button)
{
    int needed = widestLine(button->fontMetrics(), withoutMnemonic(button->text()));
    if (button->toolButtonStyle() != Qt::ToolButtonTextOnly && !button->icon().isNull())
        needed += button->iconSize().width() + 4;
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    // The frame is taken off the room here, whereas plainButtonNeed adds it to the need; the
    // comparison comes out the same.
    return {needed, button->width() - 2 * frame};
}

// The three classes tested are siblings, so the order of the casts does not matter. Other buttons,
// such as QPushButton, take the last path.
Need buttonNeed(const QAbstractButton* button)
{
    if (auto* tool = qobject_cast<const QToolButton*>(button))
        return toolButtonNeed(tool);
    if (qobject_cast<const QCheckBox*>(button))
        return indicatorButtonNeed(button, QStyle::SE_CheckBoxContents);
    if (qobject_cast<const QRadioButton*>(button))
        return indicatorButtonNeed(button, QStyle::SE_RadioButtonContents);
    return plainButtonNeed(button);
}

// The title's place as the style lays it out (some styles draw it bold).
Need groupTitleNeed(const QGroupBox* box)
{
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.lineWidth = 1;
    option.midLineWidth = 0;
    option.textAlignment = box->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    // The indicator pushes the title to the side, so the style has to know about it to place the
    // label.
    if (box->isCheckable())
        option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat())
        option.features |= QStyleOptionFrame::Flat;
    const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // Compares right edges, not widths, so the title's indent counts too. QRect::right() is the
    // last pixel inside, hence the + 1: a title at x = 10 and 90 px wide has right() = 99 and
    // needs 100, which a box 100 px wide just provides.
    return {title.right() + 1, box->rect().right() + 1};
}

QString describe(const QWidget* w, const QString& text, const Need& need)
{
    QString shown = text;
    // Keeps each report on a single line.
    shown.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    return QStringLiteral("%1 (%2) \"%3\": needs %4 px, has %5 px")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), shown)
        .arg(need.needed)
        .arg(need.available);
}

void checkHeader(const QTreeWidget* tree, QStringList& cut)
{
    const QHeaderView* header = tree->header();
    if (header->isHidden())
        return;
    const QTreeWidgetItem* titles = tree->headerItem();
    for (int column = 0; column < tree->columnCount(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        // The hint is the width the header itself wants for the title, its margins included;
        // sectionSize is the column's current width. One tree can add several lines, one per
        // narrow column.
        const Need need{header->sectionSizeHint(column), header->sectionSize(column)};
        if (!need.fits())
            cut << describe(tree, titles->text(column), need);
    }
}

} // namespace

QStringList cutTexts(QWidget* root)
{
    QStringList cut;
    for (QWidget* w : widgetsOf(root)) {
        if (unseen(w))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().isEmpty())
                continue;
            const Need need = labelNeed(label);
            if (!need.fits())
                cut << describe(w, label->text(), need);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // An icon-only button has no text to cut, yet its icon and margins alone could exceed
            // a small button and be reported.
            if (button->text().isEmpty())
                continue;
            const Need need = buttonNeed(button);
            if (!need.fits())
                cut << describe(w, button->text(), need);
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            if (box->title().isEmpty())
                continue;
            const Need need = groupTitleNeed(box);
            if (!need.fits())
                cut << describe(w, box->title(), need);
        } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            checkHeader(tree, cut);
        }
    }
    return cut;
}

QStringList textsInOtherFaces(QWidget* root, const QStringList& faces)
{
    QStringList foreign;
    for (QWidget* w : widgetsOf(root)) {
        if (unseen(w))
            continue;
        const bool showsText = (qobject_cast<QLabel*>(w) && !static_cast<QLabel*>(w)->text().isEmpty())
                               || (qobject_cast<QAbstractButton*>(w) && !static_cast<QAbstractButton*>(w)->text().isEmpty())
                               || (qobject_cast<QGroupBox*>(w) && !static_cast<QGroupBox*>(w)->title().isEmpty());
        if (!showsText)
            continue;
        // QFontInfo names the family really used, which differs from the one requested in font()
        // when that is not installed. The name must match an entry of faces exactly, including
        // case.
        const QString face = QFontInfo(w->font()).family();
        if (!faces.contains(face))
            foreign << QStringLiteral("%1 (%2): %3").arg(w->objectName(), QLatin1String(w->metaObject()->className()), face);
    }
    return foreign;
}

QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    for (QWidget* w : widgetsOf(root)) {
        if (unseen(w))
            continue;
        texts << w->toolTip();
        if (w->isWindow())
            texts << w->windowTitle();
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
        if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
            for (int column = 0; column < tree->columnCount(); ++column)
                texts << tree->headerItem()->text(column);
        }
    }
    // Tool tips and titles are collected unchecked above; an empty string equals QString(), so all
    // blanks go here in one step. Duplicates stay.
    texts.removeAll(QString());
    return texts;
}

} // namespace textfit
