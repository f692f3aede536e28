#include "u_Registry.h"

#include "u_FileSafety.h"
#include "u_Paths.h"
#include "u_PlatformLimits.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QScopeGuard>

#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fcntl.h>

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
    // Case-folded names to positions, so that a store of many keys reads in
    // linear time; standard maps, as they cost little for the many keys that
    // hold one value.
    std::unordered_map<QString, size_t> keyIndex;
    std::unordered_map<QString, size_t> valueIndex;

    TNode *Child(const QString &childName) const
    {
        const auto found = keyIndex.find(childName.toCaseFolded());
        return found == keyIndex.end() ? nullptr : keys[found->second].get();
    }
    TNode *AddChild(const QString &childName)
    {
        keyIndex.emplace(childName.toCaseFolded(), keys.size());
        keys.push_back(std::make_unique<TNode>());
        keys.back()->name = childName;
        return keys.back().get();
    }
    TValue *Value(const QString &valueName)
    {
        const auto found = valueIndex.find(valueName.toCaseFolded());
        return found == valueIndex.end() ? nullptr : &values[found->second];
    }
    const TValue *Value(const QString &valueName) const { return const_cast<TNode *>(this)->Value(valueName); }
    void AddValue(const TValue &value)
    {
        valueIndex.emplace(value.name.toCaseFolded(), values.size());
        values.push_back(value);
    }
    TNode *Find(const QStringList &path) const
    {
        auto *node = const_cast<TNode *>(this);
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
        const auto found = keyIndex.find(childName.toCaseFolded());
        if (found == keyIndex.end())
            return false;
        keys.erase(keys.begin() + qsizetype(found->second));
        keyIndex.clear();
        for (size_t i = 0; i < keys.size(); ++i)
            keyIndex.emplace(keys[i]->name.toCaseFolded(), i);
        return true;
    }
    void RemoveValue(const QString &valueName)
    {
        const auto found = valueIndex.find(valueName.toCaseFolded());
        if (found == valueIndex.end())
            return;
        values.erase(values.begin() + qsizetype(found->second));
        valueIndex.clear();
        for (size_t i = 0; i < values.size(); ++i)
            valueIndex.emplace(values[i].name.toCaseFolded(), i);
    }
    // Key paths are at most RegistryMaxKeyDepth deep, so the copy's depth
    // of calls is bounded.
    std::unique_ptr<TNode> Clone() const
    {
        auto copy = std::make_unique<TNode>();
        copy->name = name;
        copy->values = values;
        copy->valueIndex = valueIndex;
        copy->keyIndex = keyIndex;
        copy->keys.reserve(keys.size());
        for (const auto &key : keys)
            copy->keys.push_back(key->Clone());
        return copy;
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

// A hive as read from its file: the keys, and how many lines of the file
// could not be read (they are lost at the next write unless kept aside).
struct THive
{
    std::shared_ptr<const TNode> root;
    int unreadLines = 0;
};

THive Parse(const QString &text, THKey hive)
{
    auto root = std::make_shared<TNode>();
    int unread = 0;
    TNode *current = nullptr;
    const QString rootName = RootName(hive);
    const QStringList lines = SplitLines(text);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // Continued lines of long hex data end in "\".
        if (line.endsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1Char('[')) &&
            line.contains(QLatin1String("=hex"), Qt::CaseInsensitive)) {
            while (line.endsWith(QLatin1Char('\\')) && i + 1 < lines.size()) {
                line.chop(1);
                line += lines[++i].trimmed();
            }
        }
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char(';')) ||
            (i == 0 &&
             (line.startsWith(QLatin1String("Windows Registry Editor Version")) || line == QLatin1String("REGEDIT4"))))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString path = line.mid(1, line.size() - 2);
            QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
            current = nullptr;
            if (parts.isEmpty() || parts.first().compare(rootName, Qt::CaseInsensitive) != 0 ||
                parts.size() - 1 > RegistryMaxKeyDepth) {
                ++unread;
                continue;
            }
            parts.removeFirst();
            current = root->FindOrCreate(parts);
            continue;
        }
        TValue value;
        if (!current || !ParseValueLine(line, value)) {
            ++unread;
            continue;
        }
        if (TValue *existing = current->Value(value.name))
            *existing = value;
        else
            current->AddValue(value);
    }
    return {root, unread};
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
            node->AddValue(change.value);
        }
        break;
    }
    case TChange::DeleteValue:
        if (TNode *node = root.Find(change.path))
            node->RemoveValue(change.value.name);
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

// A copy of the hive with the changes applied in their order.
std::shared_ptr<TNode> Changed(const TNode &hive, const std::vector<TChange> &changes)
{
    std::shared_ptr<TNode> changed = hive.Clone();
    for (const TChange &change : changes)
        Apply(*changed, change);
    return changed;
}

// A store file this process no longer reads or writes: the hive lives in
// memory for the rest of the session, as long as the file stays as it was.
struct TSessionHive
{
    std::optional<TFileStamp> stamp;
    THive hive;
};

// The hives last read or written by this process, so that a file that has
// not changed is not read again at every open key; the hives kept in memory
// and the problems that made them so.
struct THiveCache
{
    std::mutex lock;
    QHash<QString, std::pair<TFileStamp, THive>> hives; // by file name
    QHash<QString, TSessionHive> sessions;              // by file name
    TRegistryProblemHandler handler;
    std::vector<TRegistryProblem> untold;
    // The batches alive, and the changes they hold back from each hive's file.
    int batches = 0;
    std::map<THKey, std::vector<TChange>> heldBack;
};

THiveCache &HiveCache()
{
    static THiveCache cache;
    return cache;
}

void RememberHive(const QString &fileName, const std::optional<TFileStamp> &stamp, const THive &hive)
{
    THiveCache &cache = HiveCache();
    const std::lock_guard guard(cache.lock);
    if (stamp)
        cache.hives.insert(fileName, {*stamp, hive});
    else
        cache.hives.remove(fileName);
}

// The hive the session keeps in memory for the file, while the file stays as
// it was when the session took it over; a file that changed is read again.
std::optional<THive> SessionHive(const QString &fileName, const std::optional<TFileStamp> &stamp)
{
    THiveCache &cache = HiveCache();
    const std::lock_guard guard(cache.lock);
    const auto found = cache.sessions.constFind(fileName);
    if (found == cache.sessions.constEnd())
        return std::nullopt;
    if (found->stamp == stamp)
        return found->hive;
    cache.sessions.erase(found);
    return std::nullopt;
}

// From now on the hive of the file lives in memory; the problem is told to
// the handler, or kept until there is one.
void KeepHiveInSession(const QString &fileName, const THive &hive, const TRegistryProblem &problem)
{
    TRegistryProblemHandler handler;
    {
        THiveCache &cache = HiveCache();
        const std::lock_guard guard(cache.lock);
        const bool known = cache.sessions.contains(fileName);
        cache.sessions.insert(fileName, {FileStamp(fileName), hive});
        cache.hives.remove(fileName);
        if (known)
            return;
        qWarning("Cannot %s the registry file %s: %s; its settings are kept in memory until the program ends.",
                 problem.Unreadable ? "read" : "write", qPrintable(fileName), qPrintable(problem.Reason));
        if (!cache.handler) {
            cache.untold.push_back(problem);
            return;
        }
        handler = cache.handler;
    }
    handler(problem);
}

// The hive as its file holds it now. A missing file is an empty hive. A file
// that cannot be read raises when a write needs it, so that no write ever
// replaces it; a read starts the session's hive in memory instead, empty. A
// write reads the file itself: a stamp cannot tell two versions written
// within one tick of the file system's clock apart.
THive LoadHiveFromFile(THKey hive, bool forWrite)
{
    const QString fileName = RegistryFilePath(hive);
    const std::optional<TFileStamp> stamp = FileStamp(fileName);
    if (std::optional<THive> session = SessionHive(fileName, stamp))
        return *session;
    if (stamp && !forWrite) {
        THiveCache &cache = HiveCache();
        const std::lock_guard guard(cache.lock);
        const auto found = cache.hives.constFind(fileName);
        if (found != cache.hives.constEnd() && found->first == *stamp)
            return found->second;
    }
    QByteArray bytes;
    QString error;
    THive loaded;
    switch (ReadWholeFile(fileName, bytes, error)) {
    case TFileReadResult::Missing:
        loaded.root = std::make_shared<TNode>();
        break;
    case TFileReadResult::Failed:
        if (forWrite)
            throw ERegistryException(QStringLiteral("Cannot read the registry file %1: %2").arg(fileName, error));
        loaded.root = std::make_shared<TNode>();
        KeepHiveInSession(fileName, loaded, {fileName, true, error});
        return loaded;
    case TFileReadResult::Read:
        loaded = Parse(DecodeFileText(bytes), hive);
        break;
    }
    RememberHive(fileName, stamp, loaded);
    return loaded;
}

// The hive as this process reads it: as its file holds it, with the changes
// a batch holds back from the file.
THive LoadHive(THKey hive)
{
    THive loaded = LoadHiveFromFile(hive, false);
    THiveCache &cache = HiveCache();
    const std::lock_guard guard(cache.lock);
    const auto held = cache.heldBack.find(hive);
    if (held == cache.heldBack.end())
        return loaded;
    return {Changed(*loaded.root, held->second), loaded.unreadLines};
}

// Keeps a copy of a store file with lines that could not be read before a
// write drops them.
void KeepUnreadableCopy(const QString &fileName, int unreadLines)
{
    QByteArray bytes;
    QString error;
    const QString copy = fileName + QStringLiteral(".bad");
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read ||
        !(error = ReplaceFileContents(copy, bytes, 0600)).isEmpty())
        throw ERegistryException(
            QStringLiteral("Cannot keep the unreadable lines of the registry file %1: %2").arg(fileName, error));
    qWarning("The registry file %s had %d lines that could not be read; the file is kept as %s.", qPrintable(fileName),
             unreadLines, qPrintable(copy));
}

// Takes the store file's lock, held by the system for this process: a lock
// whose holder is gone, however it ended, is taken at once.
void LockRegistryFile(TLockFile &lock, const QString &fileName)
{
    QString error;
    switch (lock.Lock(AT_FDCWD, QFile::encodeName(fileName + QStringLiteral(".lock")),
                      std::chrono::milliseconds(RegistryLockWaitMs), &error)) {
    case TLockFile::Locked:
        return;
    case TLockFile::Held:
        throw ERegistryException(QStringLiteral("The registry file %1 is locked.").arg(fileName));
    case TLockFile::Failed:
        throw ERegistryException(QStringLiteral("Cannot lock the registry file %1: %2").arg(fileName, error));
    }
}

// Writes the changes to the hive's file: read again under its lock, changed
// and replaced at once. A store the session keeps in memory takes them
// there.
void WriteChanges(THKey root, const std::vector<TChange> &changes)
{
    const QString path = RegistryFilePath(root);
    const auto changed = [&changes](const THive &hive) { return Changed(*hive.root, changes); };
    if (const std::optional<THive> session = SessionHive(path, FileStamp(path))) {
        KeepHiveInSession(path, {changed(*session), 0}, {});
        return;
    }
    // A store the user may not write is never replaced: the session goes on
    // with its changes in memory.
    QDir().mkpath(ConfigFolder());
    if (const QString refusal = WriteRefusal(path); !refusal.isEmpty()) {
        KeepHiveInSession(path, {changed(LoadHiveFromFile(root, true)), 0}, {path, false, refusal});
        return;
    }
    TLockFile lock;
    LockRegistryFile(lock, path);
    const THive fresh = LoadHiveFromFile(root, true);
    const std::shared_ptr<TNode> updated = changed(fresh);
    if (fresh.unreadLines > 0)
        KeepUnreadableCopy(path, fresh.unreadLines);
    const QString error = ReplaceFileContents(path, Serialise(*updated, root).toUtf8(), 0600);
    if (!error.isEmpty())
        throw ERegistryException(QStringLiteral("Cannot write the registry file %1: %2").arg(path, error));
    RememberHive(path, FileStamp(path), {updated, 0});
}

// While a batch lives, keeps the changes back from the file; false when none
// lives.
bool HoldBack(THKey root, const std::vector<TChange> &changes)
{
    THiveCache &cache = HiveCache();
    const std::lock_guard guard(cache.lock);
    if (cache.batches == 0)
        return false;
    std::vector<TChange> &held = cache.heldBack[root];
    held.insert(held.end(), changes.begin(), changes.end());
    return true;
}

} // namespace

TRegistryBatch::TRegistryBatch()
{
    THiveCache &cache = HiveCache();
    const std::lock_guard guard(cache.lock);
    ++cache.batches;
}

TRegistryBatch::~TRegistryBatch()
{
    try {
        Commit();
    } catch (const std::exception &error) {
        qWarning("Registry changes could not be written: %s", error.what());
    }
}

void TRegistryBatch::Commit()
{
    if (!std::exchange(m_open, false))
        return;
    std::map<THKey, std::vector<TChange>> held;
    {
        THiveCache &cache = HiveCache();
        const std::lock_guard guard(cache.lock);
        if (--cache.batches > 0)
            return;
        held = std::exchange(cache.heldBack, {});
    }
    // Every file is written, even when one before it could not be.
    std::exception_ptr failure;
    for (const auto &[root, changes] : held) {
        try {
            WriteChanges(root, changes);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

struct TRegistry::Impl
{
    // The hive as last read, shared with the cache until this object changes
    // something; then a copy of its own with the changes applied.
    std::shared_ptr<const TNode> shared;
    std::unique_ptr<TNode> own;
    std::vector<TChange> changes;
    // The hive of a store held in memory (no file): what the closed keys
    // wrote.
    std::shared_ptr<const TNode> memory;

    const TNode *Tree() const { return own ? own.get() : shared.get(); }
    void Load(THKey root)
    {
        own.reset();
        shared = memory ? memory : LoadHive(root).root;
    }
    void Reset()
    {
        own.reset();
        shared.reset();
    }
    void Record(const TChange &change)
    {
        if (!own)
            own = shared->Clone();
        Apply(*own, change);
        changes.push_back(change);
    }
};

void SetRegistryProblemHandler(TRegistryProblemHandler handler)
{
    std::vector<TRegistryProblem> untold;
    {
        THiveCache &cache = HiveCache();
        const std::lock_guard guard(cache.lock);
        cache.handler = handler;
        if (handler)
            untold = std::exchange(cache.untold, {});
    }
    for (const TRegistryProblem &problem : untold)
        handler(problem);
}

QString RegistryFilePath(THKey root)
{
    return ConfigFolder() + (root == THKey::CurrentUser ? QStringLiteral("/user.reg") : QStringLiteral("/machine.reg"));
}

TRegistry::TRegistry() : d(std::make_unique<Impl>()) {}

TRegistry::TRegistry(THKey root) : m_root(root), d(std::make_unique<Impl>()) {}

TRegistry::TRegistry(THKey root, const QByteArray &storeText) : TRegistry(root)
{
    d->memory = Parse(DecodeFileText(storeText), root).root;
}

QByteArray TRegistry::StoreText() const
{
    const std::shared_ptr<const TNode> hive = d->memory ? d->memory : LoadHive(m_root).root;
    return Serialise(*hive, m_root).toUtf8();
}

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
    d->Reset();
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
    if (!d->Tree())
        d->Load(m_root);
}

bool TRegistry::OpenKey(const QString &key, bool canCreate)
{
    const QStringList path = ResolvePath(key);
    if (path.size() > RegistryMaxKeyDepth)
        throw ERegistryException(QStringLiteral("The registry key %1 is more than %2 levels deep.")
                                     .arg(path.join(QLatin1Char('\\')).left(200) + QStringLiteral("..."))
                                     .arg(RegistryMaxKeyDepth));
    CloseKey();
    d->Load(m_root);
    if (!d->Tree()->Find(path)) {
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
    // The changes are dropped even when the write fails: the next key reads
    // the file as it is.
    const auto reset = qScopeGuard([this] {
        d->changes.clear();
        d->Reset();
    });
    if (hadChanges)
        Flush();
}

void TRegistry::Flush()
{
    if (d->memory) {
        d->memory = Changed(*d->memory, d->changes);
        return;
    }
    if (!HoldBack(m_root, d->changes))
        WriteChanges(m_root, d->changes);
}

bool TRegistry::KeyExists(const QString &key)
{
    EnsureSnapshot();
    return d->Tree()->Find(ResolvePath(key)) != nullptr;
}

bool TRegistry::DeleteKey(const QString &key)
{
    const QStringList path = ResolvePath(key);
    if (path.isEmpty())
        return false;
    EnsureSnapshot();
    if (!d->Tree()->Find(path))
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
    TNode *node = d->Tree()->Find(m_open ? m_path : QStringList());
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
    TNode *node = d->Tree()->Find(m_open ? m_path : QStringList());
    const TValue *value = node ? node->Value(name) : nullptr;
    return value ? value->type : TRegDataType::rdUnknown;
}

bool TRegistry::HasSubKeys()
{
    EnsureSnapshot();
    TNode *node = d->Tree()->Find(m_open ? m_path : QStringList());
    return node && !node->keys.empty();
}

QStringList TRegistry::GetKeyNames()
{
    EnsureSnapshot();
    QStringList names;
    if (TNode *node = d->Tree()->Find(m_open ? m_path : QStringList()))
        for (const auto &key : node->keys)
            names << key->name;
    return names;
}

QStringList TRegistry::GetValueNames()
{
    EnsureSnapshot();
    QStringList names;
    if (TNode *node = d->Tree()->Find(m_open ? m_path : QStringList()))
        for (const TValue &value : node->values)
            names << value.name;
    return names;
}

namespace {

const TValue *FindValue(const TNode *snapshot, const QStringList &path, const QString &name)
{
    const TNode *node = snapshot->Find(path);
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
    const TValue *value = FindValue(d->Tree(), m_open ? m_path : QStringList(), name);
    if (!value)
        return QString();
    if (value->type != TRegDataType::rdString)
        RaiseBadType(name);
    return value->text;
}

int TRegistry::ReadInteger(const QString &name)
{
    EnsureSnapshot();
    const TValue *value = FindValue(d->Tree(), m_open ? m_path : QStringList(), name);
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
    const TValue *value = FindValue(d->Tree(), m_open ? m_path : QStringList(), name);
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
