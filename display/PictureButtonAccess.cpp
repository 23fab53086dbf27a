/*
 * Lets assistive tools operate ActionButton and ImageExpand widgets as buttons. Once installed,
 * the factory wraps a matching widget in an interface. That interface keeps no state of its own:
 * it reads the widget at each query and turns a press into its click or toggle.
 */
#include "PictureButtonAccess.h"

#include "ActionButton.h"
#include "ImageExpand.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class PictureButtonInterface : public QAccessibleWidget {
public:
    explicit PictureButtonInterface(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Either source suffices: a widget disabled through Qt stays disabled even if its own
        // state is Enabled.
        if (auto* button = qobject_cast<ActionButton*>(widget()))
            s.disabled = s.disabled || button->state() != ActionButton::Enabled;
        if (auto* header = qobject_cast<ImageExpand*>(widget())) {
            s.expandable = true;
            s.expanded = !header->isCollapsed();
            s.collapsed = header->isCollapsed();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        // Names added by the base class in actionNames() are handled there.
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        if (auto* button = qobject_cast<ActionButton*>(widget()))
            button->click();
        else if (auto* header = qobject_cast<ImageExpand*>(widget()))
            header->toggle();
    }
};

QAccessibleInterface* pictureButtonFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    // Qt retries with each superclass name, so subclasses of these two match as well.
    if (className == QLatin1String("ActionButton") || className == QLatin1String("ImageExpand"))
        return new PictureButtonInterface(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

namespace tv {

void installPictureButtonAccess()
{
    // The comma expression yields true after installing; later calls skip the initialiser.
    static const bool installed = (QAccessible::installFactory(pictureButtonFactory), true);
    Q_UNUSED(installed);
}

} // namespace tv
