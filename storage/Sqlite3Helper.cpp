/*
 * Opens the save database and runs the statements that SqlObject writes. openConnection comes
 * first and swaps a damaged file for an empty one where it can; inserts, updates, deletes and
 * table creation then go through run to executeUpdate, while fetchData reads rows into a table.
 * They share the connection handle_, and without it no statement runs. writeFailed_ remembers,
 * until the next openConnection, that the file could not take a change.
 */
#include "storage/Sqlite3Helper.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/system/FileUtils.h"
#include "engine/system/Log.h"

namespace fs = std::filesystem;

namespace {
std::unique_ptr<Sqlite3Helper>& instanceSlot() {
    static std::unique_ptr<Sqlite3Helper> instance;
    return instance;
}

const char* messageOf(sqlite3* handle) {
    return handle ? sqlite3_errmsg(handle) : "no connection";
}

// Why the file at path cannot serve as the save database, or "" when it can. SQLite's quick check
// reads every page, so damage past the header is found at the start, not by a later write that
// fails (an empty file is an empty database; a busy, locked or unreadable file is left alone).
std::string damageOf(sqlite3* handle) {
    sqlite3_stmt* statement = nullptr;
    // The argument 1 ends the check at the first problem; a sound file gives the single row "ok".
    int rc = sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    std::string reason;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            std::string result = text ? reinterpret_cast<const char*>(text) : "";
            if (result != "ok") {
                std::replace(result.begin(), result.end(), '\n', ' ');  // one log line
                reason = "quick check: " + result;
            }
        }
    }
    // A file that is no database can fail with an error code before it returns a row.
    if (reason.empty() && (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT))
        reason = sqlite3_errmsg(handle);
    sqlite3_finalize(statement);
    return reason;
}
}  // namespace

// Made at the first call and destroyed at program end, which closes the connection.
Sqlite3Helper* Sqlite3Helper::getInstance() {
    auto& slot = instanceSlot();
    if (!slot)
        slot.reset(new Sqlite3Helper());
    return slot.get();
}

Sqlite3Helper::~Sqlite3Helper() {
    closeConnection();
}

void Sqlite3Helper::openConnection(const std::string& name) {
    auto* files = engine::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + name;
    closeConnection();
    path_ = path;
    writeFailed_ = false;
    // With ec, a file system error makes these checks return false instead of throwing.
    std::error_code ec;
    std::string damage;
    int rc = SQLITE_CANTOPEN;
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        damage = "not a file";
    } else {
        // The open below does not pass SQLITE_OPEN_CREATE, so the file has to exist first. It
        // starts with the bytes FileUtils finds under name; no bytes give an empty file, which is
        // an empty database.
        if (!fs::exists(path, ec)) {
            auto bytes = files->getDataFromFile(name);
            engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
        }
        rc = sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            damage = damageOf(handle_);
    }
    // A directory at the path also ends up here. The connection closes before the move, because an
    // open handle would still refer to the old file.
    if (!damage.empty()) {
        // Keep the damaged file for inspection and go on with an empty database, so progress can
        // be saved again.
        closeConnection();
        std::string error;
        const std::string aside = engine::FileUtils::moveAside(path, error);
        if (aside.empty()) {
            MLOG_ERROR("save database %s is damaged (%s) and cannot be moved aside (%s)", path.c_str(),
                       damage.c_str(), error.c_str());
        } else {
            MLOG_WARN("save database %s is damaged (%s); moved it to %s, starting an empty one", path.c_str(),
                      damage.c_str(), aside.c_str());
            engine::FileUtils::writeFileAtomically(path, "", 0);
        }
        // Runs even when the move failed, on whatever is still at the path.
        rc = sqlite3_open_v2(path.c_str(), &handle_, SQLITE_OPEN_READWRITE, nullptr);
    }
    if (rc != SQLITE_OK)
        MLOG_ERROR("cannot open connection!");
}

// Runs one statement; text after the first is ignored. A missing connection counts as
// SQLITE_CANTOPEN and so as a failed write. True means that the statement ran, not that it changed
// a row: an UPDATE whose key matches nothing succeeds too.
bool Sqlite3Helper::executeUpdate(const std::string& sql, engine::Log::Level refusalLevel) {
    sqlite3_stmt* statement = nullptr;
    const int prepared = handle_ == nullptr
                             ? SQLITE_CANTOPEN
                             : sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr);
    if (prepared != SQLITE_OK) {
        noteFailure(prepared);
        MLOG_WARN("erorr running query: %s", messageOf(handle_));
        // A failed prepare leaves statement null, and finalizing null does nothing.
        sqlite3_finalize(statement);
        return false;
    }
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        noteFailure(rc);
        // The low byte is the primary code: 1555, a primary key conflict, gives 19,
        // SQLITE_CONSTRAINT. refusalLevel applies to these alone; other errors stay warnings.
        const bool refused = (rc & 0xFF) == SQLITE_CONSTRAINT;
        engine::Log::write(refused ? refusalLevel : engine::Log::Level::Warning, "erorr running query: %s",
                           messageOf(handle_));
        sqlite3_finalize(statement);
        return false;
    }
    sqlite3_finalize(statement);
    MLOG_TRACE("ok running query");
    return true;
}

void Sqlite3Helper::noteFailure(int rc) {
    // A refused row (a key that exists) or a statement that does not compile changes nothing that
    // was meant to be kept; these mean the file could not take the change.
    switch (rc & 0xFF) {
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_NOMEM:
            break;
        default:
            return;
    }
    // Only the first such failure after an open gives this error line; later ones leave just the
    // caller's warning.
    if (!writeFailed_) {
        const int systemError = handle_ ? sqlite3_system_errno(handle_) : 0;
        MLOG_ERROR("cannot save to %s: %s%s%s%s", path_.empty() ? "the save database" : path_.c_str(),
                   handle_ ? sqlite3_errstr(rc) : "no connection", systemError ? " (" : "",
                   systemError ? std::strerror(systemError) : "", systemError ? ")" : "");
    }
    writeFailed_ = true;
}

// Appends to table without clearing it, so a second fetch doubles the rows unless clearData runs
// in between. The caller is not told of a failure: a failed prepare adds nothing, and an error
// midway keeps the rows read so far.
SqlObject& Sqlite3Helper::fetchData(SqlObject& table) {
    const std::string sql = table.toSelectQuery();
    MLOG_TRACE("query = %s", sql.c_str());
    sqlite3_stmt* statement = nullptr;
    if (handle_ == nullptr ||
        sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return table;
    }
    const int n = sqlite3_column_count(statement);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            // The table chooses the row type. The new row must have no cells, because the loop
            // appends one per column and addRow refuses more cells than columns.
            std::unique_ptr<SqlRow> row = table.newRow();
            for (int i = 0; i < n; ++i) {
                auto cell = std::make_unique<SqlCell>();
                const SqlColumn* column = table.columnAt(static_cast<size_t>(i));
                if (column) {
                    switch (column->getType()) {
                        case SqlType::Text: {
                            // SQLite owns this text and may free it at the next step, so the cell
                            // gets a std::string of its own. An SQL NULL becomes empty text here
                            // and 0 or false in the cases below.
                            const unsigned char* text = sqlite3_column_text(statement, i);
                            cell->setTextValue(text ? reinterpret_cast<const char*>(text) : "");
                            break;
                        }
                        case SqlType::Integer:
                            cell->setIntegerValue(sqlite3_column_int(statement, i));
                            break;
                        case SqlType::Real:
                            cell->setRealValue(static_cast<float>(sqlite3_column_double(statement, i)));
                            break;
                        case SqlType::Boolean:
                            cell->setBooleanValue(sqlite3_column_int(statement, i) != 0);
                            break;
                    }
                }
                row->addCell(std::move(cell));
            }
            table.addRow(std::move(row));
        } else if (rc == SQLITE_DONE) {
            MLOG_TRACE("ok select query");
            break;
        } else {
            MLOG_WARN("error select query");
            break;
        }
    }
    MLOG_TRACE("finish select query");
    sqlite3_finalize(statement);
    return table;
}

bool Sqlite3Helper::run(const char* what, const std::string& sql, engine::Log::Level refusalLevel) {
    MLOG_TRACE("%s = %s", what, sql.c_str());
    return executeUpdate(sql, refusalLevel);
}

// An existing table also counts as success, because the statement says IF NOT EXISTS.
SqlObject* Sqlite3Helper::createTableData(SqlObject& table) {
    return run("createablequery", table.toCreateTableQuery()) ? &table : nullptr;
}

// Writes to the database only; table supplies the SQL text and does not receive the row.
bool Sqlite3Helper::insertData(SqlObject& table, const SqlRow& row) {
    return run("insertquery", table.toInsertQuery(row));
}

bool Sqlite3Helper::insertData(SqlObject& table, std::unique_ptr<SqlRow> row) {
    return insertRow(table, std::move(row), engine::Log::Level::Warning);
}

bool Sqlite3Helper::insertRow(SqlObject& table, std::unique_ptr<SqlRow> row,
                              engine::Log::Level refusalLevel) {
    if (!row)
        return false;
    const std::string sql = table.toInsertQuery(*row);
    // The row is gone whether or not the insert succeeds, so a caller cannot retry with it.
    row.reset();
    return run("insertquery", sql, refusalLevel);
}

// A key that is already stored gives false and just a trace line. Other errors give false too, so
// the result alone does not tell them apart.
bool Sqlite3Helper::insertDataUnlessStored(SqlObject& table, std::unique_ptr<SqlRow> row) {
    return insertRow(table, std::move(row), engine::Log::Level::Trace);
}

bool Sqlite3Helper::updateData(SqlObject& table, const SqlRow& row) {
    return run("updatequery", table.toUpdateQuery(row));
}

bool Sqlite3Helper::updateData(SqlObject& table, std::unique_ptr<SqlRow> row) {
    if (!row)
        return false;
    const std::string sql = table.toUpdateQuery(*row);
    row.reset();
    return run("updatequery", sql);
}

// row is taken only on success; after a failed statement the caller still holds it. The database
// goes first, so the table in memory does not lose a row that the file still has.
bool Sqlite3Helper::deleteData(SqlObject& table, std::unique_ptr<SqlRow>& row) {
    if (!row)
        return false;
    if (!run("deleteQuery", table.toDeleteQuery(*row)))
        return false;
    table.removeRow(std::move(row));
    return true;
}

void Sqlite3Helper::closeConnection() {
    if (handle_ == nullptr)
        return;
    // Relies on each statement above being finalized before its function returns: with one still
    // open, sqlite3_close gives SQLITE_BUSY and the connection stays open.
    sqlite3_close(handle_);
    handle_ = nullptr;
}
