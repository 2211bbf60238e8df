/*
 * Divides a byte count by 1000 until it is below 1000 or the unit is TB, then prints it with that
 * unit.
 */
#include "link/ByteCount.h"

namespace zintra {

QString FormatBytes(qint64 bytes) {
    static const char* const kUnits[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1000) {
        return QStringLiteral("%1 B").arg(bytes);
    }
    double value = static_cast<double>(bytes);
    // Starts before the first unit: 4500000 is divided twice, giving 4.5 and index 1, MB.
    int unit = -1;
    while (value >= 1000 && unit < 3) {
        value /= 1000;
        ++unit;
    }
    return QStringLiteral("%1 %2")
        .arg(value, 0, 'f', value < 100 ? 1 : 0)
        .arg(QLatin1String(kUnits[unit]));
}

}  // namespace zintra
