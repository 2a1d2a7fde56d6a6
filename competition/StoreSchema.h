#pragma once

// The competition store's schema, as forward migrations: entry k brings a
// store from version k to version k + 1. The SQL is the one both SQLite and
// PostgreSQL read: text ids made on the table, ISO-8601 times as text.

#include <QStringList>
#include <QVector>

namespace armscore {

const QVector<QStringList> &schemaMigrations();

// The table that holds the version: one row with id 1.
inline const char SchemaVersionTable[] =
    "CREATE TABLE IF NOT EXISTS schema_version (id INTEGER PRIMARY KEY, version INTEGER NOT NULL)";

} // namespace armscore
