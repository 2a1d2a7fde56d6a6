#pragma once

// The competition store's schema, as forward migrations: entry k brings a
// store from version k to version k + 1. The SQL is the one both SQLite and
// PostgreSQL read: text ids made on the table, ISO-8601 times as text.
//
// A database is recognised as this program's store before anything is
// written to it: its version table must be ours and hold one version, and
// the tables of that version must be there with exactly the columns the
// migrations up to it make. What each version looks like is never written
// down by hand: it is read from an in-memory database made by the
// migrations themselves, so that a new migration is all a new version takes.

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <map>
#include <optional>

class QSqlDatabase;

namespace armscore {

const QVector<QStringList> &schemaMigrations();
// The version this program writes: the number of migrations.
int latestSchemaVersion();

// The table that holds the version: one row with id 1.
inline const char SchemaVersionTable[] =
    "CREATE TABLE IF NOT EXISTS schema_version (id INTEGER PRIMARY KEY, version INTEGER NOT NULL)";

// Every table of a schema with the names of its columns.
using SchemaShape = std::map<QString, QSet<QString>>;
// The version table and the tables the migrations up to `version` make.
// Empty when `version` is out of range or the shape cannot be made.
const SchemaShape &schemaShape(int version);
// The shape of a database as it is.
SchemaShape shapeOf(const QSqlDatabase &db);

// What a database holds, as far as this program is concerned.
struct SchemaFinding {
    enum class Kind {
        Empty,   // no tables; or only a version table of ours at version 0, left by a store whose making was cut off
        Ours,    // this program's store at `version`
        Newer,   // this program's store at a version later than this program knows
        Foreign, // anything else: tables of another program
    };
    Kind kind = Kind::Foreign;
    int version = 0;
};

// Reads the database's tables, their columns and its version, and writes
// nothing. Empty, with the database's reason, when they cannot be read (a
// file that is no database).
std::optional<SchemaFinding> recogniseSchema(const QSqlDatabase &db, QString *why);

} // namespace armscore
