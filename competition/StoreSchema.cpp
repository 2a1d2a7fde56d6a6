/*
 * Defines the store's tables as SQL steps and decides what a given database holds by comparing it
 * with them. schemaShape runs the steps once in an in-memory SQLite database and keeps the tables
 * and columns found after each version, and shapeOf reads a real database into the same form.
 * recogniseSchema puts the two together: it first makes sure that the database can be read, then
 * checks the version table, then the row in it, and last the tables of the version named there.
 */
#include "competition/StoreSchema.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace armscore {

const QVector<QStringList> &schemaMigrations()
{
    // The position in the outer list is the version a step starts from, so a new step goes at the
    // end. Existing steps must keep their columns, because stores made by them are compared
    // exactly. Order within a step counts too: referenced tables come before those that refer to
    // them, and the UPDATE comes before the unique index, which could not be built while two
    // current records share a class and arm. With such records from 10:00 and 10:05, the later one
    // gets the earlier one's id in replaced_by.
    static const QVector<QStringList> migrations = {
        // 0 -> 1: the competition, its tournaments, their pullers, decisions and
        // the combined ranking of double events.
        {
            QStringLiteral("CREATE TABLE competition ("
                           "id VARCHAR(36) PRIMARY KEY, name TEXT NOT NULL, venue TEXT NOT NULL, "
                           "dates TEXT NOT NULL, created_at VARCHAR(32) NOT NULL)"),
            QStringLiteral("CREATE TABLE tournament ("
                           "id VARCHAR(36) PRIMARY KEY, "
                           "event_id VARCHAR(36) NOT NULL, "
                           "first_arm_id VARCHAR(36), "
                           "class_key TEXT NOT NULL, "
                           "arm_side VARCHAR(8) NOT NULL, "
                           "event_type TEXT NOT NULL, "
                           "double_event INTEGER NOT NULL, "
                           "second_arm INTEGER NOT NULL, "
                           "weight_class TEXT NOT NULL, "
                           "arm TEXT NOT NULL, "
                           "event_name TEXT NOT NULL, "
                           "venue TEXT NOT NULL, "
                           "event_date TEXT NOT NULL, "
                           "table_number TEXT NOT NULL, "
                           "english INTEGER NOT NULL, "
                           "puller_count INTEGER NOT NULL, "
                           "winner TEXT NOT NULL, "
                           "draw_order TEXT NOT NULL, "
                           "final_columns TEXT NOT NULL, "
                           "started_at VARCHAR(32), "
                           "ended_at VARCHAR(32) NOT NULL, "
                           "host TEXT NOT NULL, "
                           "recorded_at VARCHAR(32) NOT NULL, "
                           "replaces INTEGER NOT NULL, "
                           "replaced_by VARCHAR(36))"),
            QStringLiteral("CREATE INDEX tournament_class ON tournament (class_key, arm_side)"),
            QStringLiteral("CREATE TABLE puller ("
                           "tournament_id VARCHAR(36) NOT NULL REFERENCES tournament (id), "
                           "row_no INTEGER NOT NULL, name TEXT NOT NULL, level TEXT NOT NULL, "
                           "team TEXT NOT NULL, weight TEXT NOT NULL, place TEXT NOT NULL, score TEXT NOT NULL, "
                           "PRIMARY KEY (tournament_id, row_no))"),
            QStringLiteral("CREATE TABLE decision ("
                           "tournament_id VARCHAR(36) NOT NULL REFERENCES tournament (id), "
                           "seq INTEGER NOT NULL, stage INTEGER NOT NULL, fight INTEGER NOT NULL, "
                           "button INTEGER NOT NULL, winner TEXT NOT NULL, loser TEXT NOT NULL, "
                           "PRIMARY KEY (tournament_id, seq))"),
            QStringLiteral("CREATE TABLE combined_row ("
                           "tournament_id VARCHAR(36) NOT NULL REFERENCES tournament (id), "
                           "ranking_no INTEGER NOT NULL, name TEXT NOT NULL, level TEXT NOT NULL, "
                           "team TEXT NOT NULL, weight TEXT NOT NULL, first_place TEXT NOT NULL, "
                           "first_score TEXT NOT NULL, second_place TEXT NOT NULL, second_score TEXT NOT NULL, "
                           "total INTEGER NOT NULL, PRIMARY KEY (tournament_id, ranking_no))"),
        },
        // 1 -> 2: the latest live picture of every table (its JSON), one row
        // per host and table number, with when the store last heard of it.
        {
            QStringLiteral("CREATE TABLE table_picture ("
                           "host TEXT NOT NULL, table_number TEXT NOT NULL, picture TEXT NOT NULL, "
                           "updated_at VARCHAR(32) NOT NULL, PRIMARY KEY (host, table_number))"),
        },
        // 2 -> 3: the organiser's desk (divisions, the athletes registered and
        // weighed in, the classes with their tables and queues); a record
        // names its division and the class it was taken as; and the store
        // keeps at most one current record per class and arm.
        {
            QStringLiteral("CREATE TABLE division ("
                           "id VARCHAR(36) PRIMARY KEY, position INTEGER NOT NULL, name TEXT NOT NULL, "
                           "name_key TEXT NOT NULL UNIQUE, limits TEXT NOT NULL, arms VARCHAR(8) NOT NULL)"),
            QStringLiteral("CREATE TABLE athlete ("
                           "id VARCHAR(36) PRIMARY KEY, "
                           "identity TEXT NOT NULL UNIQUE, "
                           "name TEXT NOT NULL, team TEXT NOT NULL, level TEXT NOT NULL, "
                           "division_id VARCHAR(36) NOT NULL REFERENCES division (id), "
                           "birth_year INTEGER, "
                           "arms VARCHAR(8) NOT NULL, "
                           "weight TEXT NOT NULL, "
                           "withdrawn INTEGER NOT NULL, "
                           "changed_at VARCHAR(32) NOT NULL)"),
            QStringLiteral("CREATE INDEX athlete_division ON athlete (division_id)"),
            QStringLiteral("CREATE TABLE weight_class ("
                           "id VARCHAR(36) PRIMARY KEY, "
                           "division_id VARCHAR(36) NOT NULL REFERENCES division (id), "
                           "weight_class TEXT NOT NULL, "
                           "arm VARCHAR(8) NOT NULL, "
                           "position INTEGER NOT NULL, "
                           "queue_table TEXT NOT NULL, "
                           "queue_position INTEGER NOT NULL, "
                           "taken_by TEXT NOT NULL, "
                           "taken_host TEXT NOT NULL, "
                           "taken_at VARCHAR(32), "
                           "UNIQUE (division_id, weight_class, arm))"),
            QStringLiteral("ALTER TABLE tournament ADD COLUMN division TEXT NOT NULL DEFAULT ''"),
            QStringLiteral("ALTER TABLE tournament ADD COLUMN class_id VARCHAR(36)"),
            // Two tables that finished one class at the same moment both
            // counted: the first recorded stays current, as the answer No to
            // the replace question would have left it.
            QStringLiteral("UPDATE tournament SET replaced_by = ("
                           "SELECT f.id FROM tournament f WHERE f.class_key = tournament.class_key "
                           "AND f.arm_side = tournament.arm_side AND f.replaced_by IS NULL "
                           "ORDER BY f.recorded_at, f.id LIMIT 1) "
                           "WHERE replaced_by IS NULL AND id <> ("
                           "SELECT f.id FROM tournament f WHERE f.class_key = tournament.class_key "
                           "AND f.arm_side = tournament.arm_side AND f.replaced_by IS NULL "
                           "ORDER BY f.recorded_at, f.id LIMIT 1)"),
            QStringLiteral("CREATE UNIQUE INDEX tournament_current ON tournament (class_key, arm_side) "
                           "WHERE replaced_by IS NULL"),
            QStringLiteral("CREATE INDEX tournament_class_id ON tournament (class_id)"),
        },
    };
    return migrations;
}

int latestSchemaVersion()
{
    return int(schemaMigrations().size());
}

namespace {

const QString VersionTable = QStringLiteral("schema_version");

// The shape of every version, made once: the migrations run one by one in
// a database in memory, read after each.
std::vector<SchemaShape> makeShapes()
{
    std::vector<SchemaShape> shapes;
    // Connection names are shared by the whole process, and adding one under a name in use
    // replaces that connection. A fresh UUID keeps this one apart from the others.
    const QString name = QStringLiteral("armscore-schema-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        // The inner block ends the lives of db and q before removeDatabase is called, as Qt
        // requires: a connection must not be removed while a database object or query still uses
        // it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery q(db);
            bool ok = q.exec(QLatin1String(SchemaVersionTable));
            // Version 0 is the version table alone, so index and version agree from here on: three
            // migrations give four shapes, 0 to 3.
            if (ok)
                shapes.push_back(shapeOf(db));
            for (const QStringList &migration : schemaMigrations()) {
                // After a failed statement the short circuit skips the rest of the step, and the
                // break below keeps a half-made version from being stored as a shape.
                for (const QString &statement : migration)
                    ok = ok && q.exec(statement);
                if (!ok)
                    break;
                shapes.push_back(shapeOf(db));
            }
            // One failure drops the good shapes as well, so a caller that finds a shape for
            // version 0 can count on having all of them up to the latest.
            if (!ok)
                shapes.clear();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return shapes;
}

// Tables that only `whole` has are passed over, so extra tables do not spoil a match. With
// exactColumns a table must have the same set of columns in both; without it, `whole` may have
// more. An empty `part` is contained in anything, so the caller must make sure first that the
// wanted shape exists.
bool contains(const SchemaShape &whole, const SchemaShape &part, bool exactColumns)
{
    for (const auto &[table, columns] : part) {
        const auto found = whole.find(table);
        if (found == whole.end())
            return false;
        if (exactColumns ? found->second != columns : !found->second.contains(columns))
            return false;
    }
    return true;
}

} // namespace

// The shapes are made on the first call and kept from then on, so the returned reference stays
// valid between calls. The sign is tested before the cast to size_t, which would turn -1 into a
// very large number.
const SchemaShape &schemaShape(int version)
{
    static const std::vector<SchemaShape> shapes = makeShapes();
    static const SchemaShape none;
    return version >= 0 && size_t(version) < shapes.size() ? shapes[size_t(version)] : none;
}

SchemaShape shapeOf(const QSqlDatabase &db)
{
    SchemaShape shape;
    for (const QString &table : db.tables(QSql::Tables)) {
        QSet<QString> columns;
        const QSqlRecord record = db.record(table);
        // Column names are lowered so that the comparison does not depend on the case a driver
        // reports. Table names stay as the driver gives them.
        for (int i = 0; i < record.count(); ++i)
            columns.insert(record.fieldName(i).toLower());
        shape[table] = columns;
    }
    return shape;
}

std::optional<SchemaFinding> recogniseSchema(const QSqlDatabase &db, QString *why)
{
    // The first reading: a file that is no database fails here, before
    // anything else is asked of it.
    QSqlQuery probe(db);
    const bool sqlite = db.driverName() == QLatin1String("QSQLITE");
    // SQLite opens a file without reading it, and SELECT 1 would succeed without touching its
    // contents, so its own catalogue is queried to force a real read. For a server, a trivial
    // query is enough to show that it answers.
    if (!probe.exec(sqlite ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master") : QStringLiteral("SELECT 1"))) {
        if (why)
            *why = probe.lastError().databaseText().trimmed().isEmpty() ? probe.lastError().text()
                                                                         : probe.lastError().databaseText().trimmed();
        return std::nullopt;
    }
    // Ends the probe's statement before further reading goes over the same connection.
    probe.finish();

    const SchemaShape shape = shapeOf(db);
    const SchemaShape &versionOnly = schemaShape(0);
    // An empty shape would match every database in contains(), so without the reference shapes
    // nothing can be judged. That is reported as a failure, not as a finding of Foreign.
    if (versionOnly.empty()) {
        if (why)
            *why = QStringLiteral("the schema cannot be checked without the SQLite driver");
        return std::nullopt;
    }
    // A finding starts as Foreign with version 0, and the plain returns below rely on that:
    // another kind is set only once its checks have passed.
    SchemaFinding found;
    if (shape.empty()) {
        found.kind = SchemaFinding::Kind::Empty;
        return found;
    }
    // The version table must be ours before its contents mean anything.
    if (!contains(shape, versionOnly, true))
        return found; // Foreign
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT id, version FROM schema_version"))) {
        if (why)
            *why = q.lastError().databaseText().trimmed();
        return std::nullopt;
    }
    // Kept apart from the row count, so that a version table without rows can be told from one
    // whose row is there but cannot be used.
    std::optional<int> version;
    int rows = 0;
    while (q.next()) {
        ++rows;
        bool idOk = false, versionOk = false;
        const int id = q.value(0).toInt(&idOk);
        const int v = q.value(1).toInt(&versionOk);
        // A row gives the version only if both values read as integers and its id is 1.
        if (idOk && versionOk && id == 1)
            version = v;
    }
    // Two rows, or a single row with id 2, leave the finding at Foreign. No rows at all passes
    // this test, since the table may exist before its row does.
    if (rows > 1 || (rows == 1 && !version))
        return found;
    // The version table is known to be there, so a size of 1 means that it stands alone.
    if (shape.size() == 1 && (!version || *version == 0)) {
        found.kind = SchemaFinding::Kind::Empty;
        return found;
    }
    // Reached with other tables present, or with a negative version: a missing version or version
    // 0 beside other tables is not a store cut off at its start, and stays Foreign.
    if (!version || *version < 1)
        return found;
    const int latest = latestSchemaVersion();
    // With the latest version at 3, a store at 5 counts as Newer if it still has the tables and
    // columns of version 3, whatever it has added. If one of them has gone, it stays Foreign.
    if (*version > latest) {
        // A later version of this program keeps at least what this one knows.
        if (contains(shape, schemaShape(latest), false)) {
            found.kind = SchemaFinding::Kind::Newer;
            found.version = *version;
        }
        return found;
    }
    // The version number alone proves nothing: a database that says 2 but has no table_picture
    // ends as Foreign, and so does one with a column more or fewer in a table of that version.
    if (contains(shape, schemaShape(*version), true)) {
        found.kind = SchemaFinding::Kind::Ours;
        found.version = *version;
    }
    return found;
}

} // namespace armscore
