#pragma once

#include <QString>

// The product's name as titles and messages show it; never translated.
inline QString appName()
{
    return QStringLiteral("Tonvera Pro");
}
