#pragma once
// What the query builder needs of a statement's result columns: the server's
// query parameter type of a Java class.

#include <QString>

namespace qv {

// The type name of the Java class (exact comparison); "QV_SQL_STRING" for a
// class it does not know.
QString JavaClassToSqlType(const QString &javaClass);

} // namespace qv
