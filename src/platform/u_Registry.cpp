#include "u_Registry.h"

#include "u_Paths.h"
#include "u_TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <vector>

namespace qv {

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");

struct TValue
{
    QString name;
    TRegDataType type = TRegDataType::rdUnknown;
    QString text;
    quint32 number = 0;
    QByteArray bytes;
};

struct TNode
{
    QString name;
    std::vector<TValue> values;
    std::vector<std::unique_ptr<TNode>> keys;

    TNode *Child(const QString &childName) const
    {
        for (const auto &key : keys)
            if (key->name.compare(childName, Qt::CaseInsensitive) == 0)
                return key.get();
        return nullptr;
    }
    TNode *AddChild(const QString &childName)
    {
        keys.push_back(std::make_unique<TNode>());
        keys.back()->name = childName;
        return keys.back().get();
    }
    TValue *Value(const QString &valueName)
    {
        for (auto &value : values)
            if (value.name.compare(valueName, Qt::CaseInsensitive) == 0)
                return &value;
        return nullptr;
    }
    TNode *Find(const QStringList &path)
    {
        TNode *node = this;
        for (const QString &part : path) {
            node = node->Child(part);
            if (!node)
                return nullptr;
        }
        return node;
    }
    TNode *FindOrCreate(const QStringList &path)
    {
        TNode *node = this;
        for (const QString &part : path) {
            TNode *next = node->Child(part);
            node = next ? next : node->AddChild(part);
        }
        return node;
    }
    bool RemoveChild(const QString &childName)
    {
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            if ((*it)->name.compare(childName, Qt::CaseInsensitive) == 0) {
                keys.erase(it);
                return true;
            }
        }
        return false;
    }
};

QString RootName(THKey root)
{
    return root == THKey::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

// ---- the export text ----

QString QuoteRegString(const QString &text)
{
    QString result;
    result.reserve(text.size() + 2);
    result += QLatin1Char('"');
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('"'))
            result += QLatin1Char('\\');
        result += ch;
    }
    result += QLatin1Char('"');
    return result;
}

QString HexBytes(const QByteArray &bytes)
{
    QString result;
    result.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i)
            result += QLatin1Char(',');
        result += QString::asprintf("%02x", uchar(bytes[i]));
    }
    return result;
}

bool HasControlCharacters(const QString &text)
{
    for (const QChar ch : text)
        if (ch.unicode() < 0x20)
            return true;
    return false;
}

QString ValueLine(const TValue &value)
{
    const QString name = value.name.isEmpty() ? QStringLiteral("@") : QuoteRegString(value.name);
    switch (value.type) {
    case TRegDataType::rdString:
        if (HasControlCharacters(value.text)) {
            // Line breaks and other controls go as the UTF-16 bytes of a
            // string value, as the platform's export writes them.
            QByteArray utf16;
            for (const QChar ch : value.text) {
                utf16.append(char(ch.unicode() & 0xFF));
                utf16.append(char(ch.unicode() >> 8));
            }
            utf16.append(2, '\0');
            return name + QStringLiteral("=hex(1):") + HexBytes(utf16);
        }
        return name + QLatin1Char('=') + QuoteRegString(value.text);
    case TRegDataType::rdInteger:
        return name + QStringLiteral("=dword:") + QString::asprintf("%08x", value.number);
    case TRegDataType::rdBinary:
    case TRegDataType::rdUnknown:
        break;
    }
    return name + QStringLiteral("=hex:") + HexBytes(value.bytes);
}

void WriteNode(const TNode &node, const QString &path, QString &out)
{
    out += QStringLiteral("\r\n[") + path + QStringLiteral("]\r\n");
    for (const TValue &value : node.values)
        out += ValueLine(value) + QStringLiteral("\r\n");
    for (const auto &key : node.keys)
        WriteNode(*key, path + QLatin1Char('\\') + key->name, out);
}

QString Serialise(const TNode &root, THKey hive)
{
    QString out = kHeader + QStringLiteral("\r\n");
    if (!root.values.empty()) {
        out += QStringLiteral("\r\n[") + RootName(hive) + QStringLiteral("]\r\n");
        for (const TValue &value : root.values)
            out += ValueLine(value) + QStringLiteral("\r\n");
    }
    for (const auto &key : root.keys)
        WriteNode(*key, RootName(hive) + QLatin1Char('\\') + key->name, out);
    return out;
}

// Reads a quoted string starting at text[pos] == '"'; pos ends after it.
bool ReadQuoted(const QString &text, qsizetype &pos, QString &result)
{
    result.clear();
    ++pos;
    while (pos < text.size()) {
        const QChar ch = text[pos++];
        if (ch == QLatin1Char('\\') && pos < text.size()) {
            result += text[pos++];
        } else if (ch == QLatin1Char('"')) {
            return true;
        } else {
            result += ch;
        }
    }
    return false;
}

QByteArray ParseHex(const QString &text)
{
    QByteArray bytes;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (ok && byte <= 0xFF)
            bytes.append(char(byte));
    }
    return bytes;
}

bool ParseValueLine(const QString &line, TValue &value)
{
    qsizetype pos = 0;
    if (line.startsWith(QLatin1Char('@'))) {
        value.name.clear();
        pos = 1;
    } else if (line.startsWith(QLatin1Char('"'))) {
        if (!ReadQuoted(line, pos, value.name))
            return false;
    } else {
        return false;
    }
    if (pos >= line.size() || line[pos] != QLatin1Char('='))
        return false;
    const QString data = line.mid(pos + 1);
    if (data.startsWith(QLatin1Char('"'))) {
        qsizetype p = 0;
        value.type = TRegDataType::rdString;
        return ReadQuoted(data, p, value.text);
    }
    if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        value.number = data.mid(6).trimmed().toUInt(&ok, 16);
        value.type = TRegDataType::rdInteger;
        return ok;
    }
    if (data.startsWith(QLatin1String("hex(1):"), Qt::CaseInsensitive)) {
        QByteArray utf16 = ParseHex(data.mid(7));
        QString text;
        for (qsizetype i = 0; i + 1 < utf16.size(); i += 2)
            text += QChar(char16_t(uchar(utf16[i]) | (uchar(utf16[i + 1]) << 8)));
        while (text.endsWith(QChar(0)))
            text.chop(1);
        value.type = TRegDataType::rdString;
        value.text = text;
        return true;
    }
    if (data.startsWith(QLatin1String("hex:"), Qt::CaseInsensitive)) {
        value.type = TRegDataType::rdBinary;
        value.bytes = ParseHex(data.mid(4));
        return true;
    }
    return false;
}

std::unique_ptr<TNode> Parse(const QString &text, THKey hive)
{
    auto root = std::make_unique<TNode>();
    TNode *current = nullptr;
    const QString rootName = RootName(hive);
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Continued lines of long hex data end in "\".
        while (line.endsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1Char('[')) && i + 1 < lines.size() &&
               line.contains(QLatin1String("=hex"), Qt::CaseInsensitive)) {
            line.chop(1);
            line += lines[++i].trimmed();
        }
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString path = line.mid(1, line.size() - 2);
            QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            if (parts.isEmpty() || parts.first().compare(rootName, Qt::CaseInsensitive) != 0) {
                current = nullptr;
                continue;
            }
            parts.removeFirst();
            current = root->FindOrCreate(parts);
            continue;
        }
        if (!current)
            continue;
        TValue value;
        if (ParseValueLine(line, value)) {
            if (TValue *existing = current->Value(value.name))
                *existing = value;
            else
                current->values.push_back(value);
        }
    }
    return root;
}

std::unique_ptr<TNode> LoadHive(THKey hive)
{
    QFile file(RegistryFilePath(hive));
    if (!file.open(QIODevice::ReadOnly))
        return std::make_unique<TNode>();
    return Parse(DecodeUtf8Or1252(file.readAll()), hive);
}

// ---- the changes of one open key ----

struct TChange
{
    enum Kind { CreateKey, SetValue, DeleteValue, DeleteKey } kind;
    QStringList path;
    TValue value; // SetValue: the value; DeleteValue: its name
};

void Apply(TNode &root, const TChange &change)
{
    switch (change.kind) {
    case TChange::CreateKey:
        root.FindOrCreate(change.path);
        break;
    case TChange::SetValue: {
        TNode *node = root.FindOrCreate(change.path);
        if (TValue *existing = node->Value(change.value.name)) {
            const QString keptName = existing->name;
            *existing = change.value;
            existing->name = keptName;
        } else {
            node->values.push_back(change.value);
        }
        break;
    }
    case TChange::DeleteValue:
        if (TNode *node = root.Find(change.path)) {
            auto &values = node->values;
            for (auto it = values.begin(); it != values.end(); ++it) {
                if (it->name.compare(change.value.name, Qt::CaseInsensitive) == 0) {
                    values.erase(it);
                    break;
                }
            }
        }
        break;
    case TChange::DeleteKey: {
        if (change.path.isEmpty())
            break;
        QStringList parentPath = change.path;
        const QString name = parentPath.takeLast();
        if (TNode *parent = root.Find(parentPath))
            parent->RemoveChild(name);
        break;
    }
    }
}

} // namespace

struct TRegistry::Impl
{
    std::unique_ptr<TNode> snapshot;
    std::vector<TChange> changes;

    void Record(const TChange &change)
    {
        Apply(*snapshot, change);
        changes.push_back(change);
    }
};

QString RegistryFilePath(THKey root)
{
    return ConfigFolder() + (root == THKey::CurrentUser ? QStringLiteral("/user.reg") : QStringLiteral("/machine.reg"));
}

TRegistry::TRegistry() : d(std::make_unique<Impl>()) {}

TRegistry::TRegistry(THKey root) : m_root(root), d(std::make_unique<Impl>()) {}

TRegistry::~TRegistry()
{
    try {
        CloseKey();
    } catch (const std::exception &error) {
        qWarning("Registry changes could not be written: %s", error.what());
    }
}

void TRegistry::SetRootKey(THKey root)
{
    if (root == m_root)
        return;
    CloseKey();
    m_root = root;
    d->snapshot.reset();
}

QString TRegistry::CurrentPath() const
{
    return m_open ? m_path.join(QLatin1Char('\\')) : QString();
}

QStringList TRegistry::ResolvePath(const QString &key) const
{
    QStringList path;
    if (m_open && !key.startsWith(QLatin1Char('\\')))
        path = m_path;
    path += key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    return path;
}

void TRegistry::EnsureSnapshot()
{
    if (!d->snapshot)
        d->snapshot = LoadHive(m_root);
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QStringList path = ResolvePath(key);
    CloseKey();
    d->snapshot = LoadHive(m_root);
    if (!d->snapshot->Find(path)) {
        if (!canCreate)
            return false;
        d->Record({TChange::CreateKey, path, {}});
    }
    m_path = path;
    m_open = true;
    m_readOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString &key)
{
    if (!OpenKey(key, false))
        return false;
    m_readOnly = true;
    return true;
}

void TRegistry::CloseKey()
{
    const bool hadChanges = !d->changes.empty();
    m_open = false;
    m_readOnly = false;
    m_path.clear();
    if (hadChanges)
        Flush();
    d->changes.clear();
    d->snapshot.reset();
}

void TRegistry::Flush()
{
    const QString path = RegistryFilePath(m_root);
    QDir().mkpath(ConfigFolder());
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(30000))
        throw ERegistryException(QStringLiteral("The registry file %1 is locked.").arg(path));
    std::unique_ptr<TNode> fresh = LoadHive(m_root);
    for (const TChange &change : d->changes)
        Apply(*fresh, change);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw ERegistryException(QStringLiteral("Cannot write the registry file %1.").arg(path));
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(Serialise(*fresh, m_root).toUtf8());
    if (!file.commit())
        throw ERegistryException(QStringLiteral("Cannot write the registry file %1.").arg(path));
}

bool TRegistry::KeyExists(const QString &key)
{
    EnsureSnapshot();
    return d->snapshot->Find(ResolvePath(key)) != nullptr;
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QStringList path = ResolvePath(key);
    if (path.isEmpty())
        return false;
    EnsureSnapshot();
    if (!d->snapshot->Find(path))
        return false;
    const bool standalone = !m_open;
    d->Record({TChange::DeleteKey, path, {}});
    if (standalone) {
        Flush();
        d->changes.clear();
    }
    return true;
}

bool TRegistry::ValueExists(const QString &name)
{
    EnsureSnapshot();
    TNode *node = d->snapshot->Find(m_open ? m_path : QStringList());
    return node && node->Value(name);
}

bool TRegistry::DeleteValue(const QString &name)
{
    if (!ValueExists(name) || m_readOnly)
        return false;
    TValue value;
    value.name = name;
    d->Record({TChange::DeleteValue, m_open ? m_path : QStringList(), value});
    return true;
}

TRegDataType TRegistry::GetDataType(const QString &name)
{
    EnsureSnapshot();
    TNode *node = d->snapshot->Find(m_open ? m_path : QStringList());
    const TValue *value = node ? node->Value(name) : nullptr;
    return value ? value->type : TRegDataType::rdUnknown;
}

bool TRegistry::HasSubKeys()
{
    EnsureSnapshot();
    TNode *node = d->snapshot->Find(m_open ? m_path : QStringList());
    return node && !node->keys.empty();
}

QStringList TRegistry::GetKeyNames()
{
    EnsureSnapshot();
    QStringList names;
    if (TNode *node = d->snapshot->Find(m_open ? m_path : QStringList()))
        for (const auto &key : node->keys)
            names << key->name;
    return names;
}

QStringList TRegistry::GetValueNames()
{
    EnsureSnapshot();
    QStringList names;
    if (TNode *node = d->snapshot->Find(m_open ? m_path : QStringList()))
        for (const TValue &value : node->values)
            names << value.name;
    return names;
}

namespace {

const TValue *FindValue(TNode *snapshot, const QStringList &path, const QString &name)
{
    TNode *node = snapshot->Find(path);
    return node ? node->Value(name) : nullptr;
}

[[noreturn]] void RaiseBadType(const QString &name)
{
    throw ERegistryException(QStringLiteral("Invalid data type for '%1'").arg(name));
}

} // namespace

QString TRegistry::ReadString(const QString &name)
{
    EnsureSnapshot();
    const TValue *value = FindValue(d->snapshot.get(), m_open ? m_path : QStringList(), name);
    if (!value)
        return QString();
    if (value->type != TRegDataType::rdString)
        RaiseBadType(name);
    return value->text;
}

int TRegistry::ReadInteger(const QString &name)
{
    EnsureSnapshot();
    const TValue *value = FindValue(d->snapshot.get(), m_open ? m_path : QStringList(), name);
    if (!value)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (value->type != TRegDataType::rdInteger)
        RaiseBadType(name);
    return static_cast<int>(value->number);
}

bool TRegistry::ReadBool(const QString &name)
{
    return ReadInteger(name) != 0;
}

QByteArray TRegistry::ReadBinaryData(const QString &name)
{
    EnsureSnapshot();
    const TValue *value = FindValue(d->snapshot.get(), m_open ? m_path : QStringList(), name);
    if (!value)
        throw ERegistryException(QStringLiteral("Failed to get data for '%1'").arg(name));
    if (value->type != TRegDataType::rdBinary)
        RaiseBadType(name);
    return value->bytes;
}

namespace {

void RaiseReadOnly(const QString &name)
{
    throw ERegistryException(QStringLiteral("Failed to set data for '%1'").arg(name));
}

} // namespace

void TRegistry::WriteString(const QString &name, const QString &text)
{
    if (m_readOnly)
        RaiseReadOnly(name);
    EnsureSnapshot();
    TValue value;
    value.name = name;
    value.type = TRegDataType::rdString;
    value.text = text;
    d->Record({TChange::SetValue, m_open ? m_path : QStringList(), value});
}

void TRegistry::WriteInteger(const QString &name, int number)
{
    if (m_readOnly)
        RaiseReadOnly(name);
    EnsureSnapshot();
    TValue value;
    value.name = name;
    value.type = TRegDataType::rdInteger;
    value.number = static_cast<quint32>(number);
    d->Record({TChange::SetValue, m_open ? m_path : QStringList(), value});
}

void TRegistry::WriteBool(const QString &name, bool flag)
{
    WriteInteger(name, flag ? 1 : 0);
}

void TRegistry::WriteBinaryData(const QString &name, const QByteArray &bytes)
{
    if (m_readOnly)
        RaiseReadOnly(name);
    EnsureSnapshot();
    TValue value;
    value.name = name;
    value.type = TRegDataType::rdBinary;
    value.bytes = bytes;
    d->Record({TChange::SetValue, m_open ? m_path : QStringList(), value});
}

} // namespace qv
