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
    };
    return migrations;
}

} // namespace armscore
