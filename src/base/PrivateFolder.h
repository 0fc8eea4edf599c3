#pragma once

// The program's private per-user folder under the temporary location
// ("Albumvault-<uid>"), for files with fixed names: in a shared /tmp another
// user could plant a link under such a name and have the program write
// through it.

#include <QString>

#include <optional>

namespace alv {

// The folder's path; nothing is created or checked.
QString PrivateTempFolderPath();

// The folder, made owner-only when missing. None when it cannot be made, or
// when what is there is a link, not a folder, or not this user's own. A folder
// of ours that others may enter is made owner-only again.
std::optional<QString> PrivateTempFolder();

// A real folder (not a link) owned by this user.
bool IsOwnFolder(const QString& path);

} // namespace alv
