/*
 * Turns a visual query model into a tag document and back. SaveQueryDef builds a tree of tags from
 * the table map, the grid, the SQL and the options and has TTagParser print it. LoadQueryDef
 * parses such a text and fills the model in a fixed order: type, data source, options, parameters,
 * tables, joins, grid, SQL. Grid rows pass both ways through a numbering table chosen by query
 * type, which ties a TRowCell to its colN attribute, and through KindOf, which decides how a cell
 * is turned into text. Text is escaped on the way out and unescaped on the way in, so the two
 * directions must change together.
 */
#include "u_QueryDef.h"

#include "OKDialog.h"
#include "u_Localization.h"
#include "u_QueryBuilderServices.h"
#include "u_QueryModel.h"
#include "u_QueryOptions.h"
#include "u_QuerySql.h"
#include "u_Tag.h"
#include "u_TagParseException.h"
#include "u_TagParser.h"
#include "u_TextUtils.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

namespace qv {

namespace {

// Every cell a stored grid row can hold.
enum class TRowCell {
    Column,
    Alias,
    Table,
    Output,
    AppendTo,
    NewValue,
    SortType,
    SortOrder,
    Condition,
    Criteria,
    // Or1 to Or3 must stay adjacent and in this order, because StoredTextCell uses the distance
    // from Or1 as the index into the row's Or array.
    Or1,
    Or2,
    Or3,
    GroupByOrder,
    Key,
    Label,
    Required,
    Editable,
    InputControl,
    Mask,
    Validation,
    // The six lookups must stay consecutive as well: their distance from Lookup1 is the index into
    // LookupQuery, so Lookup4 reaches element 3.
    Lookup1,
    Lookup2,
    Lookup3,
    Lookup4,
    Lookup5,
    Lookup6,
    SqlType,
    Display,
    AutoCreated
};

// Selects both the member accessor and the text form of a cell: text is escaped, a flag becomes
// YES or NO, a number becomes decimal digits.
enum class TCellKind { Text, Flag, Number };

// The highest cell number a reader looks at.
constexpr int kLastCellNumber = 28;

// Two-way map between the cells of one query type and the N of their colN attributes. Both lookups
// scan the list and take the first match, so a cell or number entered twice would hide the later
// entry.
struct TCellNumbering
{
    std::vector<std::pair<TRowCell, int>> Numbers;

    int NumberOf(TRowCell cell) const
    {
        for (const auto &[c, n] : Numbers)
            if (c == cell)
                return n;
        // Numbers start at 1, which leaves 0 free to mean that this query type has no number for
        // the cell. WriteGridLineTag tests for it directly.
        return 0;
    }
    std::optional<TRowCell> CellOf(int number) const
    {
        for (const auto &[c, n] : Numbers)
            if (n == number)
                return c;
        // The shorter tables leave some numbers up to kLastCellNumber unused, for instance 26 to
        // 28 in an update query, and ReadGridLine passes over those.
        return std::nullopt;
    }
};

// The cells no grid column shows, in the order they are numbered.
constexpr TRowCell kHiddenCells[] = {
    TRowCell::Key,          TRowCell::Label,   TRowCell::Required,   TRowCell::Editable,
    TRowCell::InputControl, TRowCell::Mask,    TRowCell::Validation, TRowCell::Lookup1,
    TRowCell::Lookup2,      TRowCell::Lookup3, TRowCell::Lookup4,    TRowCell::Lookup5,
    TRowCell::Lookup6,      TRowCell::SqlType, TRowCell::Display,    TRowCell::AutoCreated};

// Joins three parts: Column, Alias and Table as 1 to 3, the given pairs, then the hidden cells
// counted upwards from firstHidden. Nothing here checks for an overlap, so firstHidden must lie
// above the highest number in the given pairs.
TCellNumbering MakeNumbering(std::initializer_list<std::pair<TRowCell, int>> shown, int firstHidden)
{
    TCellNumbering numbering;
    numbering.Numbers = {{TRowCell::Column, 1}, {TRowCell::Alias, 2}, {TRowCell::Table, 3}};
    numbering.Numbers.insert(numbering.Numbers.end(), shown);
    int number = firstHidden;
    // The position in kHiddenCells fixes the number. Inserting a cell in the middle would shift
    // the later ones, and existing documents would then be read into the wrong cells.
    for (const TRowCell cell : kHiddenCells)
        numbering.Numbers.emplace_back(cell, number++);
    return numbering;
}

// Each query type numbers its cells without repeating a number. Update
// documents keep Criteria and the "Or..." cells at 4 to 7, so New Value
// moves past the hidden cells.
const TCellNumbering &NumberingFor(const QString &queryType)
{
    using C = TRowCell;
    // The first twelve cells take 1 to 12 and the sixteen hidden ones 13 to 28, so this is the
    // table that reaches kLastCellNumber. A longer table would need that constant raised, or
    // ReadGridLine would stop before its end.
    static const TCellNumbering select = MakeNumbering({{C::Output, 4},
                                                        {C::SortType, 5},
                                                        {C::SortOrder, 6},
                                                        {C::Condition, 7},
                                                        {C::Criteria, 8},
                                                        {C::Or1, 9},
                                                        {C::Or2, 10},
                                                        {C::Or3, 11},
                                                        {C::GroupByOrder, 12}},
                                                       13);
    // The hidden cells run from 11 to 26. GroupByOrder has number 10 although the insert grid has
    // no such column, so it is read when a document holds it but is not written.
    static const TCellNumbering insert = MakeNumbering({{C::AppendTo, 4},
                                                        {C::Condition, 5},
                                                        {C::Criteria, 6},
                                                        {C::Or1, 7},
                                                        {C::Or2, 8},
                                                        {C::Or3, 9},
                                                        {C::GroupByOrder, 10}},
                                                       11);
    static const TCellNumbering update = [] {
        TCellNumbering numbering =
            MakeNumbering({{C::Criteria, 4}, {C::Or1, 5}, {C::Or2, 6}, {C::Or3, 7}, {C::GroupByOrder, 8}}, 9);
        // Sixteen hidden cells starting at 9 end at 24, so 25 is the first free number. One more
        // hidden cell would run into NewValue.
        numbering.Numbers.emplace_back(C::NewValue, 25);
        return numbering;
    }();
    // Condition and GroupByOrder are numbered for reading only, as the delete grid shows neither.
    // The hidden cells take 10 to 25.
    static const TCellNumbering remove = MakeNumbering(
        {{C::Condition, 4}, {C::Criteria, 5}, {C::Or1, 6}, {C::Or2, 7}, {C::Or3, 8}, {C::GroupByOrder, 9}}, 10);
    if (queryType == qtSelect)
        return select;
    if (queryType == qtInsert)
        return insert;
    if (queryType == qtUpdate)
        return update;
    // This table also serves a type text that matches none of the tests above.
    return remove;
}

// Leads from the grid's column enum to TRowCell, which also covers cells without a column. A new
// TGridColumn needs its own case here, since an unlisted one comes out as Column.
TRowCell CellOfColumn(TGridColumn column)
{
    switch (column) {
    case TGridColumn::Table:
        return TRowCell::Table;
    case TGridColumn::Column:
        return TRowCell::Column;
    case TGridColumn::Alias:
        return TRowCell::Alias;
    case TGridColumn::Output:
        return TRowCell::Output;
    case TGridColumn::SortType:
        return TRowCell::SortType;
    case TGridColumn::SortOrder:
        return TRowCell::SortOrder;
    case TGridColumn::Condition:
        return TRowCell::Condition;
    case TGridColumn::GroupByOrder:
        return TRowCell::GroupByOrder;
    case TGridColumn::Criteria:
        return TRowCell::Criteria;
    case TGridColumn::Or1:
        return TRowCell::Or1;
    case TGridColumn::Or2:
        return TRowCell::Or2;
    case TGridColumn::Or3:
        return TRowCell::Or3;
    case TGridColumn::AppendTo:
        return TRowCell::AppendTo;
    case TGridColumn::NewValue:
        return TRowCell::NewValue;
    }
    return TRowCell::Column;
}

// Decides which of the three accessors below may be asked for a cell. StoredCell and ReadCell
// dereference the returned pointer without a test, so a cell named here as a flag or number needs
// a case in the matching accessor, and one that falls to the default needs a case in
// StoredTextCell.
TCellKind KindOf(TRowCell cell)
{
    switch (cell) {
    case TRowCell::Output:
    case TRowCell::Key:
    case TRowCell::Required:
    case TRowCell::Editable:
    case TRowCell::Display:
    case TRowCell::AutoCreated:
        return TCellKind::Flag;
    case TRowCell::SortOrder:
    case TRowCell::GroupByOrder:
    case TRowCell::SqlType:
        return TCellKind::Number;
    default:
        return TCellKind::Text;
    }
}

// Returns the address of the member, so that StoredCell for reading and ReadCell for writing share
// one switch. Its cases are the cells KindOf calls flags; the rest give null.
bool *StoredFlagCell(TQueryGridRow &row, TRowCell cell)
{
    switch (cell) {
    case TRowCell::Output:
        return &row.Output;
    case TRowCell::Key:
        return &row.Key;
    case TRowCell::Required:
        return &row.Required;
    case TRowCell::Editable:
        return &row.Editable;
    case TRowCell::Display:
        return &row.Display;
    case TRowCell::AutoCreated:
        return &row.AutoCreated;
    default:
        return nullptr;
    }
}

// Number counterpart of StoredFlagCell, with a case for each cell that KindOf calls a number and
// null for the others.
int *StoredNumberCell(TQueryGridRow &row, TRowCell cell)
{
    switch (cell) {
    case TRowCell::SortOrder:
        return &row.SortOrder;
    case TRowCell::GroupByOrder:
        return &row.GroupByOrder;
    case TRowCell::SqlType:
        return &row.SqlType;
    default:
        return nullptr;
    }
}

// Covers the cells that KindOf leaves as text, and gives null for flags and numbers.
QString *StoredTextCell(TQueryGridRow &row, TRowCell cell)
{
    switch (cell) {
    case TRowCell::Column:
        return &row.Column;
    case TRowCell::Alias:
        return &row.Alias;
    case TRowCell::Table:
        return &row.Table;
    case TRowCell::AppendTo:
        return &row.AppendTo;
    case TRowCell::NewValue:
        return &row.NewValue;
    case TRowCell::SortType:
        return &row.SortType;
    case TRowCell::Condition:
        return &row.Condition;
    case TRowCell::Criteria:
        return &row.Criteria;
    case TRowCell::Or1:
    case TRowCell::Or2:
    case TRowCell::Or3:
        // For Or2 the subtraction gives 1, the second element of the array.
        return &row.Or[int(cell) - int(TRowCell::Or1)];
    case TRowCell::Label:
        return &row.Label;
    case TRowCell::InputControl:
        return &row.InputControl;
    case TRowCell::Mask:
        return &row.Mask;
    case TRowCell::Validation:
        return &row.Validation;
    case TRowCell::Lookup1:
    case TRowCell::Lookup2:
    case TRowCell::Lookup3:
    case TRowCell::Lookup4:
    case TRowCell::Lookup5:
    case TRowCell::Lookup6:
        return &row.LookupQuery[int(cell) - int(TRowCell::Lookup1)];
    default:
        return nullptr;
    }
}

QString StoredFlagText(bool flag)
{
    return flag ? QStringLiteral("YES") : QStringLiteral("NO");
}

QString StoredCell(const TQueryGridRow &row, TRowCell cell)
{
    // The accessors take a non-const row because ReadCell writes through them. The cast lets them
    // be reused here, where the pointers are only read.
    auto &editable = const_cast<TQueryGridRow &>(row);
    switch (KindOf(cell)) {
    case TCellKind::Flag:
        return StoredFlagText(*StoredFlagCell(editable, cell));
    case TCellKind::Number:
        return QString::number(*StoredNumberCell(editable, cell));
    case TCellKind::Text:
        break;
    }
    // Flags and numbers have returned above without escaping, as YES, NO and digits hold nothing
    // to escape.
    return QueryDefText(*StoredTextCell(editable, cell));
}

// Inverse of StoredCell, for text that StoredAttribute has already unescaped. Blanks around a
// number are ignored, and a number that does not parse, such as an empty text or 2x, becomes 0.
void ReadCell(TQueryGridRow &row, TRowCell cell, const QString &text)
{
    switch (KindOf(cell)) {
    case TCellKind::Flag:
        *StoredFlagCell(row, cell) = ParseFlag(text);
        break;
    case TCellKind::Number: {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        *StoredNumberCell(row, cell) = ok ? value : 0;
        break;
    }
    case TCellKind::Text:
        *StoredTextCell(row, cell) = text;
        break;
    }
}

// An attribute as the document holds it; empty and false when absent or
// holding the marker some writers put there for a missing value.
bool StoredAttribute(const TTag &tag, const QString &name, QString &value)
{
    const TTagAttributes &attributes = tag.GetAttributes();
    if (!attributes.HasAttribute(name))
        return false;
    value = attributes.GetValue(name);
    // The marker is compared with the raw text; unescaping is done only for a value that passes
    // this test.
    if (value == QLatin1String("Attribute not found"))
        return false;
    value = UnescapeAttribute(value);
    return true;
}

// For callers that need not tell an absent attribute from an empty one: value starts out empty,
// and StoredAttribute does not touch it when the attribute is missing.
QString ReadText(const TTag &tag, const char *name)
{
    QString value;
    StoredAttribute(tag, QLatin1String(name), value);
    return value;
}

// Keeps the two marks opposite to each other. A tag that will receive children, such as tablemap,
// must be made with hasEndTag true; gridline and joinpanel are made without an end tag.
std::unique_ptr<TTag> NewTag(const char *name, bool hasEndTag)
{
    auto tag = std::make_unique<TTag>();
    tag->SetName(QLatin1String(name));
    tag->SetEmpty(!hasEndTag);
    tag->SetHasEndTag(hasEndTag);
    return tag;
}

// For free text, hence the escaping. SetNumber and the direct SetAttribute calls write integers
// and fixed words, which can do without it.
void SetText(TTag &tag, const char *name, const QString &value)
{
    tag.SetAttribute(QLatin1String(name), QueryDefText(value));
}

void SetNumber(TTag &tag, const char *name, int value)
{
    tag.SetAttribute(QLatin1String(name), QString::number(value));
}

// Used for the saved rows of a table box and for the rows of the grid, so both are stored in the
// same form and ReadGridLine can read either.
std::unique_ptr<TTag> GridLineTag(const TQueryGridRow &row, const QString &queryType)
{
    auto tag = NewTag("gridline", false);
    WriteGridLineTag(*tag, row, queryType);
    return tag;
}

// The query options of a document; a number that is not an integer raises
// EConvertError.
TQueryOptions ReadQueryOptions(const TTag &tag)
{
    TQueryOptions options;
    options.UserName = ReadText(tag, "UserName");
    options.Password = ReadText(tag, "Password");
    options.CachedAfter = ReadText(tag, "CachedAfter");
    // The default is handed over as text, so one StrToInt call handles a stored and an absent
    // number alike. Bad input raises here, unlike in ReadCell, and LoadQueryDef lets the exception
    // pass to its caller.
    const auto number = [&tag](const char *name, int defaultValue) {
        return StrToInt(tag.GetAttributes().GetValueDef(QLatin1String(name), QString::number(defaultValue)));
    };
    options.MaxRows = number("MaxRows", -1);
    // The cast keeps the low eight bits: 255 stays 255, while 256 would become 0.
    options.BlockFactor = std::uint8_t(number("BlockFactor", 1));
    options.Timeout = number("Timeout", -1);
    options.Days = number("Days", 0);
    options.Hours = number("Hours", 0);
    options.Minutes = number("Minutes", 0);
    options.Seconds = number("Seconds", 0);
    return options;
}

// Puts a carriage return before every line feed that lacks one.
QString CrLfLineEnds(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The test for i == 0 must come first, since text[i - 1] would otherwise lie before the
        // start. Existing CR LF pairs pass through unchanged.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            result += u'\r';
        result += text[i];
    }
    return result;
}

// The SQL as the text piece of its tag: blanks at either end as character
// references, since the reader trims text pieces.
QString StoredSqlText(const QString &sql)
{
    // Escaping runs before the blanks are replaced, so that it does not see the new references.
    // TAB, CR and LF are references by now, which leaves only spaces to count. Two blanks, the
    // letter a and one blank give &#32;&#32;a&#32;.
    const QString text = QueryDefText(sql);
    const QString blank = QStringLiteral("&#32;");
    qsizetype lead = 0;
    while (lead < text.size() && text[lead] == u' ')
        ++lead;
    // Empty text and text made only of blanks end here. The loop for trailing blanks depends on
    // that: it has no bounds test and stops only at a character that is not a blank.
    if (lead == text.size())
        return blank.repeated(lead);
    qsizetype trail = 0;
    while (text[text.size() - 1 - trail] == u' ')
        ++trail;
    return blank.repeated(lead) + text.mid(lead, text.size() - lead - trail) + blank.repeated(trail);
}

// Sets the loading flag for the reader's lifetime.
class TLoadingScope
{
public:
    // Tying the flag to a scope clears it on each early return of LoadQueryDef and also when
    // ReadQueryOptions raises.
    explicit TLoadingScope(TQueryModel &model) : m_model(model) { m_model.SetLoading(true); }
    ~TLoadingScope() { m_model.SetLoading(false); }
    // Copying is ruled out because the destructor of a copy would clear the flag while the
    // original is still in use.
    TLoadingScope(const TLoadingScope &) = delete;
    TLoadingScope &operator=(const TLoadingScope &) = delete;

private:
    TQueryModel &m_model;
};

} // namespace

// The text is not trimmed, so NO with a blank before or after it counts as true.
bool ParseFlag(const QString &text)
{
    const QString upper = text.toUpper();
    return upper != QLatin1String("NO") && upper != QLatin1String("FALSE") && upper != QLatin1String("0");
}

QString QueryDefText(const QString &text)
{
    // EscapeAttribute has to run first, so that the ampersands of the references added below do
    // not pass through it.
    QString escaped = EscapeAttribute(text);
    escaped.replace(u'\t', QLatin1String("&#9;"));
    escaped.replace(u'\r', QLatin1String("&#13;"));
    escaped.replace(u'\n', QLatin1String("&#10;"));
    return escaped;
}

// For a select query the attributes come out as col3, col1, col2, col4 and so on, because the grid
// starts with Table while the numbering starts with Column. Cells such as Key and Label have a
// number but no grid column, so they are not written.
void WriteGridLineTag(TTag &tag, const TQueryGridRow &row, const QString &queryType)
{
    const TCellNumbering &numbering = NumberingFor(queryType);
    for (const TGridColumnDef &column : GridColumnsForType(queryType)) {
        const TRowCell cell = CellOfColumn(column.Column);
        // A column without a number is left out. This happens for a type text that is none of the
        // four known ones: it gets the select columns but the delete numbering, which lacks
        // Output, SortType and SortOrder.
        if (const int number = numbering.NumberOf(cell))
            tag.SetAttribute(QStringLiteral("col%1").arg(number), StoredCell(row, cell));
    }
}

bool ReadGridLine(const TTag &tag, TQueryGridRow &row, const QString &queryType)
{
    QString value;
    // Only the presence of col1 is tested here; the loop below reads it again as the Column cell.
    if (!StoredAttribute(tag, QStringLiteral("col1"), value))
        return false;
    const TCellNumbering &numbering = NumberingFor(queryType);
    for (int number = 1; number <= kLastCellNumber; ++number) {
        const std::optional<TRowCell> cell = numbering.CellOf(number);
        // A cell whose attribute is absent keeps the value the row came in with, so callers pass a
        // fresh row to get the defaults.
        if (cell && StoredAttribute(tag, QStringLiteral("col%1").arg(number), value))
            ReadCell(row, *cell, value);
    }
    return true;
}

// Builds the complete tree and prints it in the last step. Each tag is filled before it is moved
// into its parent, because the local pointer is empty after AddChild.
QString TQueryModel::SaveQueryDef() const
{
    const QString type = QueryType();
    auto root = NewTag("querydef", true);
    SetText(*root, "type", type);
    SetText(*root, "table", MainTable());
    SetText(*root, "datasource", m_dataSourceName);
    const std::shared_ptr<TServerRecord> profile = getServerRecord();
    // With a window, the server is the one selected there; without one, it is the name of the
    // model's server profile, or empty when there is no profile.
    SetText(*root, "pvxserver", m_owner ? m_owner->SelectedServerName() : (profile ? profile->Name : QString()));
    const bool advanced = m_owner && m_owner->IsAdvancedEdited();
    root->SetAttribute(QStringLiteral("isadvanced"), advanced ? QStringLiteral("1") : QStringLiteral("0"));
    // Reading m_owner here relies on advanced, which can be true only if there is an owner.
    SetText(*root, "variable", advanced ? m_owner->QueryVariable() : QStringLiteral("ReportQuery"));

    auto tableMap = NewTag("tablemap", true);
    for (const TTableBox *box : m_map.TableBoxes()) {
        // The panel gets an end tag only if saved rows will follow as its children.
        auto panel = NewTag("tablepanel", !box->SavedRows().empty());
        SetText(*panel, "name", box->GetTableName());
        SetText(*panel, "alias", box->GetAliasText());
        const QRect geometry = box->Geometry();
        // The attributes right and down hold the left and top edges. LoadQueryDef passes them back
        // as the x and y of a QRect, so the pairing must stay as it is.
        SetNumber(*panel, "right", geometry.left());
        SetNumber(*panel, "down", geometry.top());
        SetNumber(*panel, "width", geometry.width());
        SetNumber(*panel, "height", geometry.height());
        for (const TQueryGridRow &row : box->SavedRows())
            panel->AddChild(GridLineTag(row, type));
        tableMap->AddChild(std::move(panel));
    }
    for (const TParameterEntry &entry : m_map.ParameterBox()->ParameterEntries()) {
        auto parameter = NewTag("queryparam", false);
        SetText(*parameter, "name", entry.Name);
        SetText(*parameter, "qvtype", entry.SqlType);
        SetText(*parameter, "defaultvalue", entry.DefaultValue);
        tableMap->AddChild(std::move(parameter));
    }
    for (const auto &join : m_map.Joins()) {
        auto panel = NewTag("joinpanel", false);
        SetText(*panel, "table1", join->Box1->GetTableName());
        SetText(*panel, "table2", join->Box2->GetTableName());
        SetText(*panel, "field1", join->Field1);
        SetText(*panel, "field2", join->Field2);
        panel->SetAttribute(QStringLiteral("alltable1rows"), StoredFlagText(join->AllRows1));
        panel->SetAttribute(QStringLiteral("alltable2rows"), StoredFlagText(join->AllRows2));
        SetNumber(*panel, "type", join->Operator);
        tableMap->AddChild(std::move(panel));
    }
    root->AddChild(std::move(tableMap));

    auto grid = NewTag("querygrid", true);
    // This count includes blank rows, which the loop below skips, so it can be higher than the
    // number of gridline tags. LoadQueryDef does not use it and takes its rows from the tags.
    SetNumber(*grid, "rows", m_grid.RowCount());
    for (const TQueryGridRow &row : m_grid.Rows())
        if (!row.IsEmpty())
            grid->AddChild(GridLineTag(row, type));
    root->AddChild(std::move(grid));

    auto sql = NewTag("generatedsql", true);
    sql->AddChild(std::make_unique<TStringObj>(StoredSqlText(m_sql)));
    root->AddChild(std::move(sql));

    const TQueryOptions &options = QueryOptions();
    auto optionsTag = NewTag("queryoptions", true);
    SetText(*optionsTag, "UserName", options.UserName);
    SetText(*optionsTag, "Password", options.Password);
    SetNumber(*optionsTag, "MaxRows", options.MaxRows);
    SetNumber(*optionsTag, "BlockFactor", options.BlockFactor);
    SetNumber(*optionsTag, "Timeout", options.Timeout);
    SetText(*optionsTag, "CachedAfter", options.CachedAfter);
    SetNumber(*optionsTag, "Days", options.Days);
    SetNumber(*optionsTag, "Hours", options.Hours);
    SetNumber(*optionsTag, "Minutes", options.Minutes);
    SetNumber(*optionsTag, "Seconds", options.Seconds);
    root->AddChild(std::move(optionsTag));

    TTagList list;
    list.push_back(std::move(root));
    return TTagParser::TagsToText(list, 0, false);
}

bool TQueryModel::LoadQueryDef(const QString &text, QString &userName, const QString &dataSource, bool quiet,
                               QString &password)
{
    TLoadingScope loading(*this);
    TTagParser parser;
    parser.SetIgnoreErrors(true);
    parser.SetSkipText(false);
    parser.SetCommentDashes(3);
    parser.SetBackslashEscapes(false);
    // SaveQueryDef wraps the panels in a tablemap tag that is not in this list. The code below
    // accordingly asks the root for panels and parameters and does not go through that tag.
    parser.SetRecognizedTags({QStringLiteral("querydef"), QStringLiteral("tablepanel"), QStringLiteral("queryparam"),
                              QStringLiteral("querypanel"), QStringLiteral("joinpanel"), QStringLiteral("querygrid"),
                              QStringLiteral("gridline"), QStringLiteral("generatedsql"),
                              QStringLiteral("queryoptions")});
    // Owns the tags that root and the pointers taken from it refer to, so it is declared outside
    // the try block and must live until the end of the function.
    TTagList items;
    try {
        items = parser.ParseText(text);
    } catch (const TTagParseException &error) {
        ShowOkDialog(error.GetFullMessage());
        return false;
    }
    const TTag *root = nullptr;
    // Takes the first querydef among the top-level items, in any letter case. An item that is not
    // a tag gives null and is passed over.
    for (const auto &item : items) {
        const TTag *tag = item->AsTag();
        if (tag && tag->GetLocalName().compare(QLatin1String("querydef"), Qt::CaseInsensitive) == 0) {
            root = tag;
            break;
        }
    }
    // Up to this point a failure changes nothing in the model but the loading flag, which the
    // scope object clears again.
    if (!root) {
        ShowOkDialog(TranslateText(QStringLiteral("Query definition file invalid. The main QUERYDEF tag not found.")));
        return false;
    }

    // A data source passed by the caller takes precedence over the one in the document.
    const QString source = dataSource.isEmpty() ? ReadText(*root, "datasource") : dataSource;
    const QString server = ReadText(*root, "pvxserver");
    SetQueryType(ReadText(*root, "type"), ReadText(*root, "table"));
    // Read back from the model and not from the document, so that grid lines are decoded under the
    // type the model now has.
    const QString type = QueryType();
    if (m_owner) {
        m_owner->SetQueryVariable(ReadText(*root, "variable"));
        if (!server.isEmpty())
            m_owner->SelectServer(server);
    }
    m_dataSourceName = source;
    if (!source.isEmpty()) {
        // A false result ends the load halfway: the type, the variable and the server have been
        // handled by then, while options, tables, joins, grid and SQL have not been read.
        if (!SetDataSource(source, userName, quiet, password))
            return false;
        if (m_owner)
            m_owner->SelectDataSource(source);
    }

    if (const TTag *options = root->FindChild(QStringLiteral("queryoptions"))) {
        QueryOptions() = ReadQueryOptions(*options);
    } else {
        // Without this, a document that has no options would keep those of the query held before.
        ResetQueryOptions();
    }

    // Without a window nobody fills the parameter box from the report, so
    // the document's own parameters keep their joins.
    if (!m_owner) {
        for (const TTag *parameter : root->GetChildTags(QStringLiteral("queryparam"))) {
            const QString name = ReadText(*parameter, "name");
            // A nameless parameter is dropped, and of several with the same name the first one
            // stays.
            if (!name.isEmpty() && !m_map.ParameterBox()->FindParameter(name))
                m_map.AddParameterEntry(
                    {name, ReadText(*parameter, "qvtype"), ReadText(*parameter, "defaultvalue"), {}});
        }
    }

    for (const TTag *panel : root->GetChildTags(QStringLiteral("tablepanel"))) {
        TTableBox *box = m_map.AddTable(ReadText(*panel, "name"), true);
        // The panel is skipped with its position, alias and saved rows, and the load goes on with
        // the next one.
        if (!box)
            continue;
        const TTagAttributes &attributes = panel->GetAttributes();
        box->SetGeometry(
            QRect(attributes.GetIntDef(QStringLiteral("right"), 0), attributes.GetIntDef(QStringLiteral("down"), 0),
                  attributes.GetIntDef(QStringLiteral("width"), 0), attributes.GetIntDef(QStringLiteral("height"), 0)));
        m_map.SetTableAlias(box, ReadText(*panel, "alias"));
        const std::vector<TTag *> lines = panel->GetChildTags(QStringLiteral("gridline"));
        // The star item gives way to the saved rows; a panel without grid lines keeps it.
        if (!lines.empty()) {
            box->RemoveStarItem();
            for (const TTag *line : lines) {
                TQueryGridRow row;
                ReadGridLine(*line, row, type);
                box->SavedRows().push_back(row);
            }
        }
    }
    // SaveQueryDef writes no querypanel tag, so this loop has nothing to do for a document that
    // comes from it. If there are several, the last one sets the position.
    for (const TTag *panel : root->GetChildTags(QStringLiteral("querypanel"))) {
        const TTagAttributes &attributes = panel->GetAttributes();
        m_map.ParameterBox()->SetGeometry(QRect(
            attributes.GetIntDef(QStringLiteral("right"), 10), attributes.GetIntDef(QStringLiteral("down"), 10),
            attributes.GetIntDef(QStringLiteral("width"), 10), attributes.GetIntDef(QStringLiteral("height"), 10)));
    }
    // Joins name their two ends by table, so they must follow the parameters and tables that
    // create those ends. One that AddJoin does not deliver is skipped.
    for (const TTag *panel : root->GetChildTags(QStringLiteral("joinpanel"))) {
        TJoinPanel *join = m_map.AddJoin(ReadText(*panel, "table1"), ReadText(*panel, "field1"),
                                         ReadText(*panel, "table2"), ReadText(*panel, "field2"), true);
        if (!join)
            continue;
        const TTagAttributes &attributes = panel->GetAttributes();
        m_map.SetJoinOperator(join, attributes.GetIntDef(QStringLiteral("type"), joEqual));
        m_map.SetAllRows1(join, attributes.GetBoolDef(QStringLiteral("alltable1rows"), false));
        m_map.SetAllRows2(join, attributes.GetBoolDef(QStringLiteral("alltable2rows"), false));
    }

    std::vector<TQueryGridRow> rows;
    if (const TTag *grid = root->FindChild(QStringLiteral("querygrid"))) {
        for (const TTag *line : grid->GetChildTags(QStringLiteral("gridline"))) {
            // A row without a column reads as an empty row and keeps its place.
            TQueryGridRow row;
            ReadGridLine(*line, row, type);
            rows.push_back(row);
        }
    }
    // LoadRows appends the blank last row and settles the key row itself, so the list may be empty
    // here.
    m_grid.LoadRows(std::move(rows));

    QString storedSql;
    if (const TTag *sql = root->FindChild(QStringLiteral("generatedsql")); sql && sql->HasChildren()) {
        const TTagItem &child = *sql->GetChildren().front();
        if (const TStringObj *piece = child.AsText()) {
            // An XML writer that re-serialised the document may have kept
            // the line break before the end tag as a character reference.
            static const QRegularExpression layoutTail(QStringLiteral("[\\r\\n]+ *$"));
            // Unescaping comes first, because the pattern can match a break only once it is a real
            // character. Blanks at the end are removed only together with a line break before
            // them: SELECT 1 followed by a line feed and two blanks becomes SELECT 1, while SELECT
            // 1 followed by two blanks keeps them.
            storedSql = CrLfLineEnds(UnescapeAttribute(piece->GetValue()).remove(layoutTail));
        }
    }
    // The flag is cleared by hand because RegenerateSql has to run after loading, before the scope
    // ends. The stored text is assigned last, so that the document's SQL and not the regenerated
    // one is the final value; with no stored text, m_sql ends up empty.
    SetLoading(false);
    RegenerateSql();
    m_sql = storedSql;
    return true;
}

} // namespace qv
