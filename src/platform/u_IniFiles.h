#pragma once
// Initialisation files with the platform's rules: sections and keys are
// matched without regard to letter case, the file's order is kept, lines
// starting with ";" are comments. The whole file is held in memory; writes
// reach the disk through UpdateFile().

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <unordered_map>
#include <vector>

namespace qv {

class TIniFile
{
public:
    // Reads the file when it exists (UTF-8, else Windows-1252).
    explicit TIniFile(const QString &fileName);
    // The file as these bytes hold it, without reading it.
    TIniFile(const QString &fileName, const QByteArray &bytes);

    const QString &FileName() const { return m_fileName; }

    QStringList ReadSections() const;
    // The key names of a section, in file order.
    QStringList ReadSection(const QString &section) const;
    // The section's "key=value" lines, in file order.
    QStringList ReadSectionValues(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    QString ReadString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal with "0x" or "$"; the default when unreadable.
    int ReadInteger(const QString &section, const QString &key, int defaultValue) const;
    bool ReadBool(const QString &section, const QString &key, bool defaultValue) const;

    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    void WriteBool(const QString &section, const QString &key, bool value);
    void DeleteKey(const QString &section, const QString &key);
    void EraseSection(const QString &section);
    // Forgets every section, so that UpdateFile writes the file anew.
    void Clear();

    // The file's bytes as UpdateFile writes them: UTF-8 with CR LF.
    QByteArray Bytes() const;
    // Writes the file; false when it cannot be written.
    bool UpdateFile() const;

private:
    struct TEntry
    {
        QString key;
        QString value;
        bool keyed = true; // false for a line without "=", kept as it stands
    };
    struct TSection
    {
        QString name;
        std::vector<TEntry> entries;
        // Case-folded key -> its first keyed entry; a standard map, as it
        // costs little for the many sections that hold one key.
        std::unordered_map<QString, size_t> keyIndex;

        void Append(const TEntry &entry);
        void Reindex();
    };

    void Read(const QByteArray &bytes);
    const TSection *FindSection(const QString &section) const;
    TSection *FindSection(const QString &section);
    TSection &AddSection(const QString &section);
    void ReindexSections();
    static const TEntry *FindEntry(const TSection &section, const QString &key);

    QString m_fileName;
    std::vector<TSection> m_sections;
    QHash<QString, size_t> m_sectionIndex; // case-folded name -> its first section
};

} // namespace qv
