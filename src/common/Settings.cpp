/*
 * Keeps text settings in QSettings by joining section and key into one slash-separated path, so a
 * whole section can be dropped by its name alone.
 */
#include "common/Settings.h"

#include "base/Procedures.h"

#include <QSettings>

namespace alv {

namespace {
QString KeyOf(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
} // namespace

QString GetSetting(const QString& section, const QString& key)
{
    return QSettings().value(KeyOf(section, key)).toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value)
{
    QSettings().setValue(KeyOf(section, key), value);
}

void DeleteSection(const QString& section)
{
    // Removes the keys below the section too; an empty name would clear every key.
    QSettings().remove(section);
}

bool IsSet(const QString& value)
{
    return !IsBlank(value);
}

} // namespace alv
