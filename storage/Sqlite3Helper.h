#pragma once

#include <memory>
#include <string>

#include "engine/system/Log.h"
#include "storage/SqlObject.h"

struct sqlite3;

// The one SQLite connection of the game. It runs the statement texts of the table model and fills
// a table from a SELECT. Main thread only.
class Sqlite3Helper {
public:
    static Sqlite3Helper* getInstance();
    ~Sqlite3Helper();
    Sqlite3Helper(const Sqlite3Helper&) = delete;
    Sqlite3Helper& operator=(const Sqlite3Helper&) = delete;

    // Opens the file name (a bare file name) in the writable directory, first creating it from the
    // assets' copy, or empty, when it is missing. A file that is not a sound database (damaged
    // anywhere, as SQLite's quick check finds it), or a folder in its place, is moved aside
    // ("<name>.damaged-<n>") and replaced by an empty one. Failure: "cannot open connection!".
    void openConnection(const std::string& name);

    // Runs one statement that returns no rows; false (logged with SQLite's message) when it does
    // not compile or fails while running. A refusal by a constraint is logged at refusalLevel (a
    // caller that expects it says trace).
    bool executeUpdate(const std::string& sql, engine::Log::Level refusalLevel = engine::Log::Level::Warning);
    // Appends one row per result row (rows made by table.newRow()); returns the table.
    SqlObject& fetchData(SqlObject& table);
    // The table when its CREATE TABLE succeeds, null otherwise.
    SqlObject* createTableData(SqlObject& table);
    // The row is kept by the caller, or handed over (destroyed once the statement text is built).
    bool insertData(SqlObject& table, const SqlRow& row);
    bool insertData(SqlObject& table, std::unique_ptr<SqlRow> row);
    // An insert that the table may refuse because the row's key is stored already; that refusal is
    // a trace line, any other failure a warning.
    bool insertDataUnlessStored(SqlObject& table, std::unique_ptr<SqlRow> row);
    bool updateData(SqlObject& table, const SqlRow& row);
    bool updateData(SqlObject& table, std::unique_ptr<SqlRow> row);
    // On success the table's matching row is removed and row is destroyed; otherwise row stays.
    bool deleteData(SqlObject& table, std::unique_ptr<SqlRow>& row);
    // Harmless without an open connection.
    void closeConnection();

    // Some change could not be written to the file (full disk, read-only folder, no connection)
    // since the connection was opened; the first such failure logs one error line naming the file.
    bool hasWriteFailed() const { return writeFailed_; }
    // The database file of the last openConnection.
    const std::string& getPath() const { return path_; }

    sqlite3* getSqlite3() const { return handle_; }
    void setConnected(bool connected) { connected_ = connected; }
    bool isConnected() const { return connected_; }

private:
    Sqlite3Helper() = default;
    // Logs the statement as "<what> = <sql>", then executeUpdate.
    bool run(const char* what, const std::string& sql,
             engine::Log::Level refusalLevel = engine::Log::Level::Warning);
    bool insertRow(SqlObject& table, std::unique_ptr<SqlRow> row, engine::Log::Level refusalLevel);
    void noteFailure(int rc);

    sqlite3* handle_ = nullptr;
    bool connected_ = false;
    std::string path_;
    bool writeFailed_ = false;
};
