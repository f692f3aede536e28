#pragma once
// An in-memory SQLite database with the sample tables and rows that tell
// right results from wrong ones, and a runner that binds the server's
// parameter tags the way the server does.

#include <QMap>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace qv::test {

class TSqliteDb
{
public:
    TSqliteDb();
    ~TSqliteDb();
    TSqliteDb(const TSqliteDb &) = delete;
    TSqliteDb &operator=(const TSqliteDb &) = delete;

    // Runs every statement of a generated text. Each qvqueryparam tag
    // becomes a bound value, looked up by the name between the "#" of its
    // value attribute ("local1", "param.CustID"): typed by its qvsqltype,
    // NULL when the tag has a null attribute and the value is empty, one
    // value per comma-separated item for a list. Returns the rows of the
    // last statement, columns joined by "|" (NULL as empty); an error
    // fails the test and gives no rows.
    QStringList Run(const QString &sql, const QMap<QString, QString> &values = {});
    // Compiles every statement without running it; the error text, or empty.
    QString PrepareError(const QString &sql);
    // Rows changed by the last statement run.
    int Changes() const;

private:
    sqlite3 *m_db = nullptr;
};

} // namespace qv::test
