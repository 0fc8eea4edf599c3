#pragma once

// The per-user settings store: sections of text keys under the organization
// "Tarnwick, LLC" and the application "Albumvault". A missing key reads as "".

#include <QString>

namespace alv {

QString GetSetting(const QString& section, const QString& key);
void SaveSetting(const QString& section, const QString& key, const QString& value);
void DeleteSection(const QString& section);

// A stored value counts as set when it sorts after a single blank.
bool IsSet(const QString& value);

} // namespace alv
