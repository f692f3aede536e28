/*
 * Turns the joins of a work area into text: the condition and caption the author sees, and the
 * FROM and WHERE parts of a SELECT statement. GetFromTables and GetOuterJoinClause share out the
 * table boxes by the same test, IsOuterJoined, so a box is named by one of them and not by both.
 * TOuterJoinWriter walks from box to box along the joins and appends to a single string, noting
 * which tables are named and which joins are finished. The map is only read, and both boxes of a
 * join must exist, since they are dereferenced without a check.
 */
#include "u_Joins.h"

#include "u_SqlClauses.h"
#include "u_TableMap.h"

#include <QSet>
#include <algorithm>

namespace qv {

namespace {

QString Operand(const TTableBox &box, const QString &field, bool quoted)
{
    // Tested before the quoting, which does not apply here: a parameter reference reads the same
    // in the caption and in quoted text.
    if (box.IsParameterBox())
        return ParameterReference(field);
    if (quoted)
        return QuoteIdentifier(box.GetTableAlias()) + QLatin1Char('.') + QuoteIdentifier(field);
    return box.GetTableAlias() + QLatin1Char('.') + field;
}

// The operator between the two operands: " = ", " <> ", " LIKE ", " IN(" ...
QString ConditionOperator(int code)
{
    switch (code) {
    case joNotEqual:
        return QStringLiteral(" <> ");
    case joGreater:
        return QStringLiteral(" > ");
    case joLess:
        return QStringLiteral(" < ");
    case joLike:
        return QStringLiteral(" LIKE ");
    case joIn:
        return QStringLiteral(" IN(");
    case joGreaterEqual:
        return QStringLiteral(" >= ");
    case joLessEqual:
        return QStringLiteral(" <= ");
    // joOneToMany and joManyToOne also land here, so such a join compares with = although
    // JoinOperatorSymbol gives it an empty caption.
    default:
        return QStringLiteral(" = ");
    }
}

// first, the operator and second, with the bracket IN needs.
QString Condition(const QString &first, int code, const QString &second)
{
    return first + ConditionOperator(code) + second + (code == joIn ? QStringLiteral(")") : QString());
}

// The condition as JoinConditionText lays it out, the names quoted or not.
QString ConditionText(const TJoinPanel &join, bool quoted)
{
    return Condition(Operand(*join.Box1, join.Field1, quoted), join.Operator, Operand(*join.Box2, join.Field2, quoted));
}

// The server's parameter tag for a parameter of the parameter box.
QString ParameterTag(const TTableBox &box, const QString &name, int code)
{
    // The cast is valid for the parameter box alone; WhereOperand checks that before it calls this
    // function.
    const TParameterEntry *entry = static_cast<const TParameterBox &>(box).FindParameter(name);
    // The join refers to its parameter by name, so a name that is not found puts this marker into
    // the SQL where the tag would stand.
    if (!entry)
        return QStringLiteral("<invalid parameter>");
    QString tag = QStringLiteral("<qvqueryparam value=\"") + ParameterReference(entry->Name) +
                  QStringLiteral("\" qvsqltype=\"") + entry->SqlType + QLatin1Char('"');
    if (code == joIn)
        tag += QStringLiteral(" list=\"yes\"");
    return tag + QLatin1Char('>');
}

QString WhereOperand(const TTableBox &box, const QString &field, int code)
{
    return box.IsParameterBox() ? ParameterTag(box, field, code) : Operand(box, field, true);
}

// One WHERE condition of an inner join or parameter condition. The parameter
// always comes second, with the comparison turned round when it moves.
QString JoinConditionItem(const TJoinPanel &join)
{
    int code = join.Operator;
    QString first = WhereOperand(*join.Box1, join.Field1, code);
    QString second = WhereOperand(*join.Box2, join.Field2, code);
    // With the parameter Min on side 1, Min > Orders.Total becomes Orders.Total < Min. The codes
    // without a direction stay as they are; for LIKE and IN the move also makes the parameter the
    // pattern or the list.
    if (join.Box1->IsParameterBox()) {
        std::swap(first, second);
        switch (code) {
        case joGreater:
            code = joLess;
            break;
        case joLess:
            code = joGreater;
            break;
        case joGreaterEqual:
            code = joLessEqual;
            break;
        case joLessEqual:
            code = joGreaterEqual;
            break;
        default:
            break;
        }
    }
    // The wildcards surround the second operand, so the condition matches text that contains it.
    // ConditionText adds none, so the ON conditions built from it use a plain LIKE.
    if (code == joLike)
        return first + QStringLiteral(" LIKE '%' & ") + second + QStringLiteral(" & '%'");
    return Condition(first, code, second);
}

// The box on the other side from the given one.
TTableBox *OtherBox(const TJoinPanel &join, const TTableBox *box)
{
    return join.Box1 != box ? join.Box1 : join.Box2;
}

// A table as the FROM clause names it: its name, and " AS " alias when the
// alias differs from the name.
QString TableReference(const TTableBox &box)
{
    QString text = QuoteIdentifier(box.GetTableName());
    // The comparison is case-sensitive, so an alias that differs from the name in case alone is
    // still written out.
    if (box.GetTableAlias() != box.GetTableName())
        text += QStringLiteral(" AS ") + QuoteIdentifier(box.GetTableAlias());
    return text;
}

// Decides whether a box belongs to the plain FROM list or to the outer-join text. One outer join
// at the box is enough, whatever its other joins are.
bool IsOuterJoined(const TTableMap &map, const TTableBox *box)
{
    for (const auto &join : map.Joins())
        if (IsOuterJoin(*join) && InvolvesTable(*join, box))
            return true;
    return false;
}

// Writes the outer-joined tables as one chain of JOIN ... ON texts. Every
// join is written or followed at most once, so joins that form a cycle end
// the walk; a table already in the chain is never named twice, its further
// conditions join the last ON clause.
class TOuterJoinWriter
{
public:
    explicit TOuterJoinWriter(const TTableMap &map) : m_map(map) {}

    // Example: boxes Orders and Customers, one join with Orders on side 1 and AllRows1 set. The
    // start is Customers, and the result, leaving out the quotes, is Customers RIGHT OUTER JOIN
    // Orders ON Orders.CustomerID = Customers.ID. The method adds to the members, so a writer
    // serves for one call.
    QString Write()
    {
        const std::vector<TTableBox *> boxes = m_map.TableBoxes();
        TTableBox *start = nullptr;
        // There is no break, so the last outer-joined box in box order becomes the start unless
        // the search for partners below replaces it.
        for (TTableBox *box : boxes)
            if (IsOuterJoined(m_map, box))
                start = box;
        if (!start)
            return QString();
        // An outer-joined table with inner joins to other outer-joined tables
        // starts the chain, those partners inner-joined to it.
        std::vector<TTableBox *> partners;
        for (TTableBox *box : boxes) {
            if (!IsOuterJoined(m_map, box))
                continue;
            for (const auto &join : m_map.Joins()) {
                if (IsOuterJoin(*join) || !InvolvesTable(*join, box))
                    continue;
                TTableBox *other = OtherBox(*join, box);
                if (IsOuterJoined(m_map, other)) {
                    start = box;
                    // Two inner joins between the same pair must yield one partner, because
                    // InnerJoin already gathers all conditions of the pair and a second call would
                    // name the table again.
                    if (std::find(partners.begin(), partners.end(), other) == partners.end())
                        partners.push_back(other);
                }
            }
            // The first box with partners wins; partners of later boxes are left to Append, which
            // reaches them along the joins.
            if (!partners.empty())
                break;
        }
        Name(start);
        // Partners are named before the walk starts. Append then finds them in m_written and adds
        // no second INNER JOIN, but still follows their own joins.
        for (TTableBox *partner : partners)
            InnerJoin(start, partner);
        Append(start, nullptr);
        // Outer-joined tables that the chain does not reach start chains of
        // their own.
        for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
            // Append has marked what it reached, and each new chain marks more, so a table is
            // skipped here once an earlier pass of this loop has named it.
            if (m_written.contains(*it) || !IsOuterJoined(m_map, *it))
                continue;
            m_text += QStringLiteral(", ");
            Name(*it);
            Append(*it, nullptr);
        }
        return m_text;
    }

private:
    void Name(const TTableBox *box)
    {
        m_text += TableReference(*box);
        m_written.insert(box);
    }

    void InnerJoin(const TTableBox *from, const TTableBox *to)
    {
        QStringList conditions;
        // Callers must have found an inner join between the two tables, or the ON clause would be
        // left empty.
        for (const auto &join : m_map.Joins())
            if (!IsOuterJoin(*join) && JoinsTables(*join, from, to))
                conditions << JoinConditionItem(*join);
        m_text += QStringLiteral(" INNER JOIN ");
        Name(to);
        m_text += QStringLiteral(" ON ") + conditions.join(QStringLiteral(" AND "));
    }

    void Append(TTableBox *current, const TTableBox *previous)
    {
        for (const auto &entry : m_map.Joins()) {
            const TJoinPanel &join = *entry;
            // Joins back to the previous table are left to the caller's level, where that table is
            // the current one.
            if (m_done.contains(&join) || !InvolvesTable(join, current) || (previous && InvolvesTable(join, previous)))
                continue;
            TTableBox *other = OtherBox(join, current);
            if (IsOuterJoin(join)) {
                // Marked before the recursion, so that a cycle of joins leading back here does not
                // follow this join again.
                m_done.insert(&join);
                QStringList conditions = {ConditionText(join, true)};
                for (const auto &same : m_map.Joins()) {
                    // Further joins between the same two tables, inner ones included, go into the
                    // same ON clause, since the table can be named just once.
                    if (same.get() != &join && !m_done.contains(same.get()) && JoinsTables(*same, current, other)) {
                        conditions << ConditionText(*same, true);
                        m_done.insert(same.get());
                    }
                }
                if (m_written.contains(other)) {
                    m_text += QStringLiteral(" AND ");
                } else {
                    m_text += QLatin1Char(' ') + JoinKeyword(join, current) + QLatin1Char(' ');
                    Name(other);
                    m_text += QStringLiteral(" ON ");
                }
                m_text += conditions.join(QStringLiteral(" AND "));
                Append(other, current);
            } else if (IsOuterJoined(m_map, other)) {
                m_done.insert(&join);
                if (!m_written.contains(other))
                    InnerJoin(current, other);
                Append(other, current);
            }
        }
    }

    const TTableMap &m_map;
    QString m_text;
    QSet<const TTableBox *> m_written;
    QSet<const TJoinPanel *> m_done;
};

} // namespace

bool IsOuterJoin(const TJoinPanel &join)
{
    // The flags of a join at the parameter box are ignored, so it becomes a WHERE condition even
    // when one of them is set.
    return (join.AllRows1 || join.AllRows2) && !join.Box1->IsParameterBox() && !join.Box2->IsParameterBox();
}

QString ParameterReference(const QString &field)
{
    return QStringLiteral("#param.") + field + QLatin1Char('#');
}

QString JoinConditionText(const TJoinPanel &join)
{
    return ConditionText(join, false);
}

QString JoinOperatorSymbol(const TJoinPanel &join, bool mirrored)
{
    // Only the direction is swapped: a mirrored joGreaterEqual gives "<=", while "<>", "L", "IN"
    // and "=" stay the same.
    const QString greater = mirrored ? QStringLiteral("<") : QStringLiteral(">");
    const QString less = mirrored ? QStringLiteral(">") : QStringLiteral("<");
    switch (join.Operator) {
    case joNotEqual:
        return QStringLiteral("<>");
    case joGreater:
        return greater;
    case joLess:
        return less;
    case joLike:
        return QStringLiteral("L");
    case joIn:
        return QStringLiteral("IN");
    case joOneToMany:
    case joManyToOne:
        return QString();
    case joGreaterEqual:
        return greater + QLatin1Char('=');
    case joLessEqual:
        return less + QLatin1Char('=');
    default:
        return QStringLiteral("=");
    }
}

QString JoinKeyword(const TJoinPanel &join, const TTableBox *fromBox)
{
    // The flags belong to the join's sides, not to the direction of the walk. With only AllRows1
    // set, the keyword is LEFT seen from Box1 and RIGHT seen from Box2. An inner join gives an
    // empty text.
    const bool fromKeeps = fromBox == join.Box1 ? join.AllRows1 : join.AllRows2;
    const bool otherKeeps = fromBox == join.Box1 ? join.AllRows2 : join.AllRows1;
    if (fromKeeps && otherKeeps)
        return QStringLiteral("FULL OUTER JOIN");
    if (fromKeeps)
        return QStringLiteral("LEFT OUTER JOIN");
    if (otherKeeps)
        return QStringLiteral("RIGHT OUTER JOIN");
    return QString();
}

QStringList GetFromTables(const TTableMap &map)
{
    QStringList tables;
    for (const TTableBox *box : map.TableBoxes())
        if (!IsOuterJoined(map, box))
            tables << TableReference(*box);
    return tables;
}

QString GetOuterJoinClause(const TTableMap &map)
{
    return TOuterJoinWriter(map).Write();
}

QStringList GetJoinConditions(const TTableMap &map)
{
    QStringList conditions;
    for (const auto &join : map.Joins())
        if (!IsOuterJoin(*join))
            conditions << JoinConditionItem(*join);
    return conditions;
}

} // namespace qv
