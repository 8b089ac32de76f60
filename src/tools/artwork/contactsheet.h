#pragma once

#include <QString>
#include <QStringList>

// Lays the pictures of a bundle (all, or the names given) on one page with their names, on a
// chequered ground so transparency shows. False with error when the bundle cannot be read.
bool writeContactSheet(const QString &bundle, const QStringList &names, const QString &out, QString *error);
