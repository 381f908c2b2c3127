#pragma once

#include "common/Constants.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace qw::store {

// The data file must have exactly this version.
inline const QString ExpectedDataDbVersion = DataFileVersion;
// The main dictionary must not be older.
inline const QString MinMainDictionaryVersion = MainDictionaryVersion;
// The user dictionary must not be older; the upgrade writes this version.
inline const QString ExpectedUserDictionaryVersion = UserDictionaryVersion;
// The stored versions of user dictionaries that can be upgraded.
inline const QStringList UpgradableUserDictionaryVersions = {QStringLiteral("2023-10-22"),
                                                            QStringLiteral("2022-11-04")};

// The date of a version text: year from characters 1 to 4, month from 6 to 7,
// day from 9 to 10. Nothing when those are no digits or no valid date.
std::optional<QDate> versionDate(const QString& text);

// The messages of the version checks.
enum class VersionMessage { A, B, C, D, E, F, G, H };
QString versionMessageText(VersionMessage m);

} // namespace qw::store
