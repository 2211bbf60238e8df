// The program's resources by type and numeric id (":/PNG/136"), and its icon.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

namespace platform {

// Empty when there is no such resource.
QByteArray FindResource(int id, const QString& type);
// The same resource made for a screen of `scale` times the density ("136@2x"); scale 1 is the
// plain one.
QByteArray FindResource(int id, const QString& type, int scale);
QIcon LoadIcon(int id);

// Decodes the bytes of a picture resource; null when they are not a picture. A PNG, which every
// picture of the program is, is decoded without asking the image plugins whether they know it,
// so that none of them is loaded.
QImage DecodePicture(const QByteArray& bytes);

// Tests point the root elsewhere to see how the program copes with missing resources.
void SetResourceRoot(const QString& root);

}  // namespace platform
