// The PostgreSQL store's tables, created and upgraded by the server itself.
//
// korva_schema holds one row: the schema version the tables are at. Every
// server that connects brings the tables up to its own version, one step at
// a time, inside one transaction that holds an advisory lock, so that two
// servers starting together neither run a step twice nor see half a step.
// A store whose version is newer than the server knows is refused.
#pragma once

#include <string>

namespace korva::server {

class PgConnection;

// The version this server builds and expects.
int PgSchemaVersion();

// Creates or upgrades the tables. False with `error` set when it could not.
bool PreparePgSchema(PgConnection& connection, std::string* error);

}  // namespace korva::server
