/*
 * Adds the check box to the form's existing group box and writes, beside each number in the two
 * combo boxes' lists, the minimum delay that entry gives. showMinimums stores the text in each
 * item under kMinimumRole, and the delegate appends it when the list is painted, so the items' own
 * text stays a plain number that can be parsed.
 */
#include "CompensationOptions.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStyledItemDelegate>
#include <QtMath>

#include <algorithm>

namespace {

// Two rows in the box where the form has one: the existing check boxes
// move up, the new one goes under them.
constexpr int kFirstRowY = 15;
constexpr int kSecondRowY = 34;
constexpr int kRowHeight = 20;

// Draws a list entry as its number followed by the minimum it gives.
class MinimumDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills option->text with the item's number, so it has to come before the
        // minimum is appended.
        QStyledItemDelegate::initStyleOption(option, index);
        const QString minimum = index.data(CompensationOptions::kMinimumRole).toString();
        if (!minimum.isEmpty())
            option->text += QStringLiteral("   ") + minimum;
    }
};

// plan is a copy: each entry's number overwrites the one member that field points to, while the
// other values stay as the caller chose them. The text measured here has to match what the
// delegate draws, or the list could cut it off.
void showEntryMinimums(QComboBox* box, ChainLatencyPlan plan, int ChainLatencyPlan::*field)
{
    int widest = box->width();
    for (int i = 0; i < box->count(); ++i) {
        plan.*field = box->itemText(i).toInt();
        box->setItemData(i, CompensationOptions::minimumText(plan.minimumMs()), CompensationOptions::kMinimumRole);
        const QString shown = box->itemText(i) + QStringLiteral("   ")
                              + box->itemData(i, CompensationOptions::kMinimumRole).toString();
        widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(shown) + 30);
    }
    box->view()->setMinimumWidth(widest);
}

} // namespace

CompensationOptions::CompensationOptions(const Form& form)
    : QObject(form.otherOptions)
    , form_(form)
    , check_(new QCheckBox(form.otherOptions))
{
    check_->setObjectName(QStringLiteral("compensatedDelayCheck"));
    for (QCheckBox* box : {form_.autoStart, form_.autoSave})
        box->setGeometry(box->x(), kFirstRowY, box->width(), kRowHeight);
    const int inside = form_.otherOptions->width() - 2 * form_.autoStart->x();
    check_->setGeometry(form_.autoStart->x(), kSecondRowY, inside, kRowHeight);
    // The delegate is set on the list's view, which owns it as its parent; the closed box paints
    // its own bare text.
    for (QComboBox* box : {form_.bufferSize, form_.numberOfBuffers})
        box->view()->setItemDelegate(new MinimumDelegate(box->view()));
    setTexts();
}

void CompensationOptions::setTexts()
{
    check_->setText(QCoreApplication::translate("AppOptions", "Atraso compensado"));
    check_->setToolTip(QCoreApplication::translate("AppOptions", "Ligado: o atraso escolhido é o atraso que se ouve (a latência dos dispositivos\n"
                          "e do processamento é descontada). Desligado: soma-se a essa latência."));
}

void CompensationOptions::load(bool compensated)
{
    check_->setChecked(compensated);
}

bool CompensationOptions::compensated() const
{
    return check_->isChecked();
}

void CompensationOptions::showMinimums(const ChainLatencyPlan& current)
{
    showEntryMinimums(form_.bufferSize, current, &ChainLatencyPlan::bufferSize);
    showEntryMinimums(form_.numberOfBuffers, current, &ChainLatencyPlan::numberOfBuffers);
}

QString CompensationOptions::minimumText(double minimumMs)
{
    // Rounds up, so 57.2 reads 58. The small subtraction keeps a result such as 58.0000000001 from
    // reading 59.
    return QCoreApplication::translate("AppOptions", "mínimo ≈ %1 ms").arg(qCeil(minimumMs - 1e-9));
}
