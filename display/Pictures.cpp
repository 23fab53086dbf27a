#include "Pictures.h"

#include <QFile>
#include <QGuiApplication>

// Q_INIT_RESOURCE must be used outside any namespace. Calling it also makes the
// linker keep the bundle's object file when tv_widgets is a static library;
// once kept, the bundle registers itself before main() runs.
static void registerPictureBundle()
{
    Q_INIT_RESOURCE(images);
}

namespace tv {

void initPictures()
{
    static const bool registered = (registerPictureBundle(), true);
    Q_UNUSED(registered);
}

qreal pictureRatio()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return 1.0;
    return qGuiApp->devicePixelRatio();
}

namespace {

QString doubleSizeName(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (dot <= slash)
        return name + QLatin1String("@2x");
    return name.left(dot) + QLatin1String("@2x") + name.mid(dot);
}

} // namespace

QPixmap loadPicture(const QString &name)
{
    initPictures();
    if (name.isEmpty())
        return QPixmap();

    if (pictureRatio() > 1.0) {
        const QString sharper = doubleSizeName(name);
        if (QFile::exists(sharper)) {
            QPixmap picture(sharper);
            if (!picture.isNull()) {
                picture.setDevicePixelRatio(2.0);
                return picture;
            }
        }
    }
    QPixmap picture(name);
    if (picture.isNull())
        qWarning("Picture %s could not be loaded", qPrintable(name));
    return picture;
}

QPixmap fitPicture(const QPixmap &picture, const QSize &logicalSize)
{
    if (picture.isNull())
        return picture;
    const qreal ratio = picture.devicePixelRatio();
    QPixmap fitted = picture.scaled(logicalSize * ratio, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    return fitted;
}

} // namespace tv
