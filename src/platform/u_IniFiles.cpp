#include "u_IniFiles.h"

#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QFile>
#include <QSaveFile>

namespace qv {

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QString text = DecodeFileText(file.readAll());
    TSection *current = nullptr;
    const QStringList lines = SplitLines(text);
    for (const QString &raw : lines) {
        const QString line = Trim(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = Trim(line.mid(1, line.size() - 2));
            current = FindSection(name);
            if (!current) {
                m_sections.push_back({name, {}});
                current = &m_sections.back();
            }
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        TEntry entry;
        if (eq < 0) {
            entry.key = line;
            entry.keyed = false;
        } else {
            entry.key = Trim(line.left(eq));
            entry.value = Trim(line.mid(eq + 1));
        }
        current->entries.push_back(entry);
    }
}

const TIniFile::TSection *TIniFile::FindSection(const QString &section) const
{
    for (const TSection &s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

TIniFile::TSection *TIniFile::FindSection(const QString &section)
{
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

const TIniFile::TEntry *TIniFile::FindEntry(const TSection &section, const QString &key)
{
    for (const TEntry &entry : section.entries)
        if (entry.keyed && entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    return nullptr;
}

QStringList TIniFile::ReadSections() const
{
    QStringList names;
    for (const TSection &s : m_sections)
        names << s.name;
    return names;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
    QStringList keys;
    if (const TSection *s = FindSection(section))
        for (const TEntry &entry : s->entries)
            if (entry.keyed)
                keys << entry.key;
    return keys;
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
    QStringList lines;
    if (const TSection *s = FindSection(section))
        for (const TEntry &entry : s->entries)
            lines << (entry.keyed ? entry.key + QLatin1Char('=') + entry.value : entry.key);
    return lines;
}

bool TIniFile::SectionExists(const QString &section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
    const TSection *s = FindSection(section);
    return s && FindEntry(*s, key);
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const TSection *s = FindSection(section);
    const TEntry *entry = s ? FindEntry(*s, key) : nullptr;
    return entry ? entry->value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    QString text = ReadString(section, key, QString());
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    int value;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else if (text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection *s = FindSection(section);
    if (!s) {
        m_sections.push_back({section, {}});
        s = &m_sections.back();
    }
    for (TEntry &entry : s->entries) {
        if (entry.keyed && entry.key.compare(key, Qt::CaseInsensitive) == 0) {
            entry.value = value;
            return;
        }
    }
    s->entries.push_back({key, value, true});
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
    TSection *s = FindSection(section);
    if (!s)
        return;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it) {
        if (it->keyed && it->key.compare(key, Qt::CaseInsensitive) == 0) {
            s->entries.erase(it);
            return;
        }
    }
}

void TIniFile::EraseSection(const QString &section)
{
    for (auto it = m_sections.begin(); it != m_sections.end(); ++it) {
        if (it->name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.erase(it);
            return;
        }
    }
}

bool TIniFile::UpdateFile() const
{
    QString text;
    for (const TSection &s : m_sections) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const TEntry &entry : s.entries)
            text += (entry.keyed ? entry.key + QLatin1Char('=') + entry.value : entry.key) + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace qv
