#include "competition/StoreSchema.h"

namespace armscore {

const QVector<QStringList> &schemaMigrations()
{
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

} // namespace armscore
