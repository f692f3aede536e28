/*
 * Parses an initialisation file into a vector of sections, each a vector of entries, and turns
 * them back into text. Lookups fold the letter case, then go through a hash index, first to the
 * section and from there to the entry. The indexes hold positions, not pointers: they stay right
 * when a vector grows, but an erasure shifts what follows, so the deleting methods rebuild them.
 * Where names repeat, the index points to the first.
 */
#include "u_IniFiles.h"

#include "u_FileSafety.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

namespace qv {

TIniFile::TIniFile(const QString &fileName) : m_fileName(fileName)
{
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(fileName, bytes, error) == TFileReadResult::Read)
        Read(bytes);
}

TIniFile::TIniFile(const QString &fileName, const QByteArray &bytes) : m_fileName(fileName)
{
    Read(bytes);
}

// Blank lines, comments and lines before the first section header are not stored, so Bytes does
// not write them back.
void TIniFile::Read(const QByteArray &bytes)
{
    const QString text = DecodeFileText(bytes);
    TSection *current = nullptr;
    const QStringList lines = SplitLines(text);
    for (const QString &raw : lines) {
        const QString line = Trim(raw);
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = Trim(line.mid(1, line.size() - 2));
            // A repeated header continues the section already there: "[A]", "x=1", "[B]", "[a]",
            // "y=2" leaves x and y both in A. The pointer is set anew at each header, since
            // AddSection may move the sections in memory.
            current = FindSection(name);
            if (!current)
                current = &AddSection(name);
            continue;
        }
        if (!current)
            continue;
        // Only the first "=" divides the line: "a=b=c" gives the key "a" and the value "b=c".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        TEntry entry;
        if (eq < 0) {
            entry.key = line;
            entry.keyed = false;
        } else {
            entry.key = Trim(line.left(eq));
            entry.value = Trim(line.mid(eq + 1));
        }
        current->Append(entry);
    }
}

void TIniFile::TSection::Append(const TEntry &entry)
{
    // Must come before the push_back, while the size is still the new entry's position. emplace
    // leaves an existing key alone, so the first of two equal keys stays the one found.
    if (entry.keyed)
        keyIndex.emplace(entry.key.toCaseFolded(), entries.size());
    entries.push_back(entry);
}

void TIniFile::TSection::Reindex()
{
    keyIndex.clear();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].keyed)
            keyIndex.emplace(entries[i].key.toCaseFolded(), i);
}

const TIniFile::TSection *TIniFile::FindSection(const QString &section) const
{
    const auto found = m_sectionIndex.constFind(section.toCaseFolded());
    return found == m_sectionIndex.constEnd() ? nullptr : &m_sections[*found];
}

TIniFile::TSection &TIniFile::AddSection(const QString &section)
{
    // insert replaces an existing position, so callers first check that FindSection finds nothing.
    // The reference returned holds only until the sections change again.
    m_sectionIndex.insert(section.toCaseFolded(), m_sections.size());
    m_sections.push_back({section, {}, {}});
    return m_sections.back();
}

void TIniFile::ReindexSections()
{
    m_sectionIndex.clear();
    // Runs backwards because insert overwrites: the first of equal names is written last and wins.
    // Testing before decrementing also ends the loop at once when there are no sections.
    for (size_t i = m_sections.size(); i-- > 0;)
        m_sectionIndex.insert(m_sections[i].name.toCaseFolded(), i);
}

TIniFile::TSection *TIniFile::FindSection(const QString &section)
{
    // as_const picks the const overload; without it this method would call itself forever.
    return const_cast<TSection *>(std::as_const(*this).FindSection(section));
}

const TIniFile::TEntry *TIniFile::FindEntry(const TSection &section, const QString &key)
{
    const auto found = section.keyIndex.find(key.toCaseFolded());
    return found == section.keyIndex.end() ? nullptr : &section.entries[found->second];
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
    // The default stands in only for a missing key; "key=" gives an empty string.
    const TSection *s = FindSection(section);
    const TEntry *entry = s ? FindEntry(*s, key) : nullptr;
    return entry ? entry->value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
    QString text = ReadString(section, key, QString());
    // Unlike in ReadString, an empty value counts as missing here.
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    int value;
    // "0x1F" and "$1F" both give 31; "$80000000" does not fit an int, so the conversion fails and
    // the default is returned.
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
    // Any number but 0 is true; a word such as "yes" is no number and gives the default.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    TSection *s = FindSection(section);
    if (!s)
        s = &AddSection(section);
    const auto found = s->keyIndex.find(key.toCaseFolded());
    // An existing entry keeps its place and the spelling of its key; only the value changes.
    if (found != s->keyIndex.end())
        s->entries[found->second].value = value;
    else
        s->Append({key, value, true});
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
    if (const TEntry *entry = FindEntry(*s, key)) {
        // The entry's distance from the start of the vector is its position.
        s->entries.erase(s->entries.begin() + (entry - s->entries.data()));
        s->Reindex();
    }
}

void TIniFile::EraseSection(const QString &section)
{
    if (const TSection *s = FindSection(section)) {
        m_sections.erase(m_sections.begin() + (s - m_sections.data()));
        ReindexSections();
    }
}

void TIniFile::Clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
}

QByteArray TIniFile::Bytes() const
{
    QString text;
    for (const TSection &s : m_sections) {
        text += QLatin1Char('[') + s.name + QStringLiteral("]\r\n");
        for (const TEntry &entry : s.entries)
            text += (entry.keyed ? entry.key + QLatin1Char('=') + entry.value : entry.key) + QStringLiteral("\r\n");
        // The blank line parts the sections for the eye; Read skips it.
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

bool TIniFile::UpdateFile() const
{
    // An empty reason means success.
    return ReplaceFileContents(m_fileName, Bytes()).isEmpty();
}

} // namespace qv
