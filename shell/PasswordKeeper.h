#pragma once

// Server passwords in the desktop's key store, only when the user asks to
// keep them; never written anywhere else, logged or shown.

#include <QString>

#include <optional>

namespace armscore {

namespace PasswordKeeper {
// The kept password of a store address's key, if the key store has one.
std::optional<QString> read(const QString &key);
bool keep(const QString &key, const QString &password);
void forget(const QString &key);
} // namespace PasswordKeeper

} // namespace armscore
