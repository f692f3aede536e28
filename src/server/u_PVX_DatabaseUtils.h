#pragma once
// What the query builder needs of a statement's result columns and of its
// parameters: the server's query parameter type of a Java class, and the
// editing of a report parameter.

#include <QString>

#include <memory>

namespace qv {

class TXMLElement;

// The type name of the Java class (exact comparison); "QV_SQL_STRING" for a
// class it does not know.
QString JavaClassToSqlType(const QString &javaClass);

// A report parameter as the query builder keeps it: the values it shows and
// the parameter's element (none until it is first edited).
struct TParameterRecord
{
    QString Name;
    QString SqlType;
    QString DefaultValueExpression;
    std::unique_ptr<TXMLElement> Element;
};

// Edits the parameter in the element editor: a record without an element
// gets a new "parameter" element ("Add..."), an existing one is edited
// ("Edit...") without entering the report's undo list. On OK the record
// takes the name, the type of the "class" attribute and the default value
// expression, and true is returned; a cancelled new element is freed.
bool EditParameterElement(TParameterRecord &parameter);

} // namespace qv
