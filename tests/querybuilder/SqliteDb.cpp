/*
 * Runs SQL that holds qvqueryparam tags against a private in-memory SQLite database and hands back
 * the rows as text. Run has BindTags swap the tags for named placeholders and fill a map from
 * placeholder to value; ForEachStatement then compiles the text one statement at a time, and Bind
 * supplies each statement's values before it is stepped. PrepareError takes the same path with no
 * values and no stepping. Calls on one object share its connection, so a later Run sees the
 * changes of an earlier one.
 */
#include "SqliteDb.h"

#include "SqliteDBFuncs.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace qv::test {

namespace {

// A missing attribute and an empty one both give an empty string, so callers can't tell them
// apart.
QString Attribute(const QString &attributes, const QString &name)
{
    const QRegularExpression pattern(QStringLiteral("\\b%1=\"([^\"]*)\"").arg(name));
    return pattern.match(attributes).captured(1);
}

struct TBinding
{
    QString Value;
    QString SqlType;
    bool Null = false;
};

// The text with every parameter tag replaced by named placeholders, and the
// values that the placeholders stand for (none to compile only).
QString BindTags(const QString &sql, const QMap<QString, QString> *values, QMap<QString, TBinding> &bindings)
{
    // The lazy group leaves the slash of a self-closing tag out of the captured attributes.
    static const QRegularExpression tag(QStringLiteral("<qvqueryparam\\s+([^>]*?)/?>"));
    QString result;
    qsizetype last = 0;
    auto it = tag.globalMatch(sql);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString attributes = match.captured(1);
        QString name = Attribute(attributes, QStringLiteral("value"));
        // Drops the first and last character: "#local1#" becomes "local1", the key used in values.
        name = name.mid(1, name.size() - 2);
        if (values) {
            EXPECT_TRUE(values->contains(name)) << "no value for " << name.toStdString();
        }
        const QString value = values ? values->value(name) : QString();
        const bool nullable = !Attribute(attributes, QStringLiteral("null")).isEmpty();
        QStringList items = {value};
        if (Attribute(attributes, QStringLiteral("list")) == QLatin1String("yes"))
            items = value.split(QLatin1Char(','));
        QStringList placeholders;
        for (const QString &item : items) {
            // Numbering by map size keeps names unique over the whole text: a list "1, 3" in the
            // first tag gives ":p1, :p2", and the next tag starts at ":p3".
            const QString placeholder = QStringLiteral(":p%1").arg(bindings.size() + 1);
            bindings.insert(placeholder, {item.trimmed(), Attribute(attributes, QStringLiteral("qvsqltype")),
                                          nullable && item.isEmpty()});
            placeholders << placeholder;
        }
        result += sql.mid(last, match.capturedStart() - last) + placeholders.join(QStringLiteral(", "));
        last = match.capturedEnd();
    }
    return result + sql.mid(last);
}

void Bind(sqlite3_stmt *statement, const QMap<QString, TBinding> &bindings)
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
        // SQLite numbers parameters from 1 within each statement, so a second statement's first
        // one may be ":p4"; looking up by name, colon included, finds the right value. The binding
        // dies with this loop pass, hence SQLITE_TRANSIENT, which makes SQLite copy the text.
        const TBinding binding = bindings.value(QString::fromUtf8(sqlite3_bind_parameter_name(statement, i)));
        static const QStringList integers = {"QV_SQL_INTEGER", "QV_SQL_SMALLINT", "QV_SQL_BIGINT", "QV_SQL_BIT"};
        static const QStringList reals = {"QV_SQL_NUMERIC", "QV_SQL_DECIMAL", "QV_SQL_FLOAT", "QV_SQL_REAL",
                                          "QV_SQL_DOUBLE"};
        if (binding.Null)
            sqlite3_bind_null(statement, i);
        else if (integers.contains(binding.SqlType))
            sqlite3_bind_int64(statement, i, binding.Value.toLongLong());
        else if (reals.contains(binding.SqlType))
            sqlite3_bind_double(statement, i, binding.Value.toDouble());
        else
            sqlite3_bind_text16(statement, i, binding.Value.utf16(), int(binding.Value.size() * 2), SQLITE_TRANSIENT);
    }
}

// Calls the step for each statement of the text; false with the error text
// when one does not compile.
template <typename Step> bool ForEachStatement(sqlite3 *db, const QString &sql, QString &error, Step step)
{
    // Must outlive the loop, since tail points into this buffer.
    const QByteArray text = sql.toUtf8();
    const char *tail = text.constData();
    while (tail && *tail) {
        sqlite3_stmt *statement = nullptr;
        // Moves tail past the compiled statement. Earlier statements have already been stepped by
        // then, so a compile error here doesn't undo them.
        if (sqlite3_prepare_v2(db, tail, -1, &statement, &tail) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
        // Null when the piece held only blanks or a comment.
        if (statement) {
            step(statement);
            sqlite3_finalize(statement);
        }
    }
    return true;
}

} // namespace

TSqliteDb::TSqliteDb()
{
    sqlite3_open(":memory:", &m_db);
    char *error = nullptr;
    if (sqlite3_exec(m_db, SampleDataScript().constData(), nullptr, nullptr, &error) != SQLITE_OK)
        ADD_FAILURE() << "sample data: " << error;
    sqlite3_free(error);
}

TSqliteDb::~TSqliteDb()
{
    // SQLite refuses to close a connection with open statements; ForEachStatement has finalized
    // them by now.
    sqlite3_close(m_db);
}

QStringList TSqliteDb::Run(const QString &sql, const QMap<QString, QString> &values)
{
    QMap<QString, TBinding> bindings;
    const QString bound = BindTags(sql, &values, bindings);
    QStringList rows;
    QString error;
    const bool compiled = ForEachStatement(m_db, bound, error, [&](sqlite3_stmt *statement) {
        Bind(statement, bindings);
        // Keeps only the last statement's rows; an INSERT after a SELECT leaves the list empty.
        rows.clear();
        int status;
        while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            rows << columns.join(QLatin1Char('|'));
        }
        // A failed step doesn't stop the loop, so the error text is checked below as well as the
        // result.
        if (status != SQLITE_DONE)
            error = QString::fromUtf8(sqlite3_errmsg(m_db));
    });
    if (!compiled || !error.isEmpty()) {
        ADD_FAILURE() << error.toStdString() << "\n" << bound.toStdString();
        return {};
    }
    return rows;
}

QString TSqliteDb::PrepareError(const QString &sql)
{
    QMap<QString, TBinding> bindings;
    QString error;
    ForEachStatement(m_db, BindTags(sql, nullptr, bindings), error, [](sqlite3_stmt *) {});
    return error;
}

int TSqliteDb::Changes() const
{
    // A SELECT leaves this count as it was, so it still tells of the latest INSERT, UPDATE or
    // DELETE.
    return sqlite3_changes(m_db);
}

} // namespace qv::test
