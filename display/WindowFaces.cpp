#include "WindowFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QWidget>

static void initFaceBundle()
{
    // The faces are compiled into this static library; the bundle has to be
    // registered by name or the linker drops it.
    Q_INIT_RESOURCE(tv_faces);
}

namespace tv {

namespace {

const QString kBodyFace = QStringLiteral("Liberation Sans");
const QString kHeadingFace = QStringLiteral("DejaVu Sans");

} // namespace

void loadWindowFaces()
{
    static const bool loaded = [] {
        initFaceBundle();
        for (const char* file : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
                                 ":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSans-Bold.ttf"})
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        // Anything that still asks for the design faces by name gets ours too.
        QFont::insertSubstitution(QStringLiteral("Tahoma"), kBodyFace);
        QFont::insertSubstitution(QStringLiteral("Verdana"), kHeadingFace);
        return true;
    }();
    Q_UNUSED(loaded);
}

QString windowFaceFor(const QString& family)
{
    if (family.compare(QStringLiteral("Tahoma"), Qt::CaseInsensitive) == 0)
        return kBodyFace;
    if (family.compare(QStringLiteral("Verdana"), Qt::CaseInsensitive) == 0)
        return kHeadingFace;
    return family;
}

void applyWindowFaces(QWidget* root)
{
    loadWindowFaces();
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* widget : widgets) {
        if (!widget->testAttribute(Qt::WA_SetFont))
            continue;
        QFont font = widget->font();
        const QString face = windowFaceFor(font.family());
        if (face == font.family())
            continue;
        font.setFamily(face);
        widget->setFont(font);
    }
}

} // namespace tv
