#pragma once
// Small helpers shared by the model tests.

#include "QvTestMain.h"
#include "u_DTDParser.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace qv::test {

inline void WriteTextFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The file's bytes; empty when it cannot be read.
inline QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A document type definition written to a fresh temporary file.
inline QString WriteDtd(const QByteArray &text)
{
    const QString path = TempFolder() + QStringLiteral("/schema.dtd");
    WriteTextFile(path, text);
    return path;
}

// "name(child:code, ...)" with "+text" for text content, for comparing
// definitions in one line.
inline QString DescribeChildren(const TXMLElement &element)
{
    QStringList children;
    for (const TXMLChild &child : element.Children)
        children << child.Name + QLatin1Char(':') + QString::number(child.Code);
    return children.join(QLatin1String(", ")) + (element.HasText ? QStringLiteral(" +text") : QString());
}

// The whole definition: name, children, and each attribute with its default
// and allowed values, the required and final names.
inline QString DescribeDefinition(const TXMLElement &element)
{
    QStringList attributes;
    for (const TXMLAttribute &attribute : element.Attributes)
        attributes << attribute.Name() + QLatin1Char('=') + attribute.DefaultValue() + QLatin1Char('[') +
                          attribute.AllowedValues().join(QLatin1Char('|')) + QLatin1Char(']');
    return element.Name + QLatin1Char('(') + DescribeChildren(element) + QStringLiteral(") {") +
           attributes.join(QLatin1String(" ")) + QStringLiteral("} required:") +
           element.RequiredAttributes().join(QLatin1Char(',')) + QStringLiteral(" final:") +
           element.FinalAttributes().join(QLatin1Char(','));
}

inline QStringList DescribeRegistry(const TDTDElementList &registry)
{
    QStringList lines;
    for (const auto &definition : registry)
        lines << DescribeDefinition(*definition);
    lines.sort();
    return lines;
}

} // namespace qv::test
