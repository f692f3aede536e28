/*
 * Translates Java class names to query parameter types and lets the user edit a report parameter.
 * EditParameterElement runs the editor on the parameter's XML element, then reads the shown values
 * back from that element, using JavaClassToSqlType for the type.
 */
#include "u_PVX_DatabaseUtils.h"

#include "FormXMLElementEditor.h"
#include "u_DTDParser.h"
#include "u_SharedRegistry.h"

#include <QHash>

namespace qv {

QString JavaClassToSqlType(const QString &javaClass)
{
    // Built on the first call and only read afterwards.
    static const QHash<QString, QString> types = {
        {QStringLiteral("java.lang.Object"), QStringLiteral("QV_SQL_BLOB")},
        {QStringLiteral("java.lang.Boolean"), QStringLiteral("QV_SQL_BIT")},
        {QStringLiteral("java.lang.Byte"), QStringLiteral("QV_SQL_INTEGER")},
        {QStringLiteral("java.util.Date"), QStringLiteral("QV_SQL_DATE")},
        {QStringLiteral("java.sql.Timestamp"), QStringLiteral("QV_SQL_TIMESTAMP")},
        {QStringLiteral("java.sql.Time"), QStringLiteral("QV_SQL_TIME")},
        {QStringLiteral("java.lang.Double"), QStringLiteral("QV_SQL_DOUBLE")},
        {QStringLiteral("java.lang.Float"), QStringLiteral("QV_SQL_FLOAT")},
        {QStringLiteral("java.lang.Integer"), QStringLiteral("QV_SQL_INTEGER")},
        {QStringLiteral("java.io.InputStream"), QStringLiteral("QV_SQL_BLOB")},
        {QStringLiteral("java.lang.Long"), QStringLiteral("QV_SQL_LONG")},
        {QStringLiteral("java.lang.Short"), QStringLiteral("QV_SQL_SHORT")},
        {QStringLiteral("java.math.BigDecimal"), QStringLiteral("QV_SQL_DECIMAL")},
        {QStringLiteral("java.awt.Image"), QStringLiteral("QV_SQL_BLOB")},
        {QStringLiteral("java.lang.String"), QStringLiteral("QV_SQL_STRING")},
        {QStringLiteral("java.sql.Date"), QStringLiteral("QV_SQL_DATE")},
    };
    // An empty name, as from a parameter without a class, gets the default as well.
    return types.value(javaClass, QStringLiteral("QV_SQL_STRING"));
}

bool EditParameterElement(TParameterRecord &parameter)
{
    // Owns a new element until the user accepts it, so each early return frees it. The raw pointer
    // serves both the new and the existing case.
    std::unique_ptr<TXMLElement> made;
    TXMLElement *element = parameter.Element.get();
    if (!element) {
        made = CreateElementInstance(QStringLiteral("parameter"));
        if (!made)
            return false;
        element = made.get();
    }
    // An existing parameter belongs to the query, not to the report: its
    // edits stay out of the report's undo list.
    const int editMode = made ? emAdd : emEditWithoutUndo;
    // Nothing in the record has changed up to here, so a cancel leaves its fields as they were.
    if (!ShowXMLElementEditor(10, -1, element, nullptr, QString(), nullptr, nullptr, false, ActiveReport(), editMode))
        return false;
    parameter.Name = OwnAttributeValue(element, QStringLiteral("name"));
    parameter.SqlType = JavaClassToSqlType(OwnAttributeValue(element, QStringLiteral("class")));
    const int child = element->IndexOfChild(QStringLiteral("defaultValueExpression"));
    // The index is tested before the cast, since -1 as size_t would be far out of range. A
    // parameter without the child gets an empty default value, replacing an older one.
    const TXMLElement *expression = child < 0 ? nullptr : element->Children[size_t(child)].Element.get();
    parameter.DefaultValueExpression = expression ? expression->Text : QString();
    // Without the test, editing an existing parameter would replace its element with null.
    if (made)
        parameter.Element = std::move(made);
    return true;
}

} // namespace qv
