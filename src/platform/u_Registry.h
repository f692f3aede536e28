#pragma once
// The registry store: Windows-style keys and typed values kept in one text
// file per hive, in the form of a registry export. TRegistry keeps the shape
// of the VCL class the rest of the program is written against.
//
// Changes reach the file when the key is closed (or another key is opened):
// the file is re-read under a lock file, the changes are applied to it, and
// it is replaced atomically, so two writers lose nothing and a crash never
// leaves half a file.
//
// While a TRegistryBatch lives, the keys closed in the process change the
// hive this process reads at once but reach the file together when the batch
// ends: one read under the lock and one replace for all of them.
//
// A store file that cannot be read (a folder in its place, a file of another
// user) or that the user may not write is never touched again while it stays
// as it is: the process keeps that hive in memory for the rest of its run,
// starting from an empty store or from what the file held, and tells the
// problem once.

#include "u_Exception.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv {

enum class THKey { CurrentUser, LocalMachine };
inline constexpr THKey HKEY_CURRENT_USER = THKey::CurrentUser;
inline constexpr THKey HKEY_LOCAL_MACHINE = THKey::LocalMachine;

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

// The file that holds a hive: user.reg or machine.reg in ConfigFolder().
QString RegistryFilePath(THKey root);

// A store file this process has stopped reading and writing: the file, and
// the system's reason why it could not be read (Unreadable) or written.
struct TRegistryProblem
{
    QString FileName;
    bool Unreadable = false;
    QString Reason;
};

// Receives each such problem once, when the store first meets it; problems
// met before a handler is installed are handed to it as it is installed.
using TRegistryProblemHandler = std::function<void(const TRegistryProblem &problem)>;
void SetRegistryProblemHandler(TRegistryProblemHandler handler);

// Gathers the file writes of the keys closed while it lives (on any thread,
// by any TRegistry) into one write per store file. Commit writes them and
// raises as a key's close would; a batch ended without Commit writes them
// too, and only warns when it cannot. Batches nest: the outermost writes.
class TRegistryBatch
{
public:
    TRegistryBatch();
    ~TRegistryBatch();
    TRegistryBatch(const TRegistryBatch &) = delete;
    TRegistryBatch &operator=(const TRegistryBatch &) = delete;

    void Commit();

private:
    bool m_open = true;
};

class TRegistry
{
public:
    TRegistry();
    explicit TRegistry(THKey root);
    // A store held in memory, read from the text of a store file: nothing is
    // read from or written to a file; StoreText gives what it holds.
    TRegistry(THKey root, const QByteArray &storeText);
    ~TRegistry();
    TRegistry(const TRegistry &) = delete;
    TRegistry &operator=(const TRegistry &) = delete;

    THKey RootKey() const { return m_root; }
    void SetRootKey(THKey root);
    // The open key's path without leading "\", or empty.
    QString CurrentPath() const;
    bool HasCurrentKey() const { return m_open; }

    // A key that starts with "\" is taken from the root, any other from the
    // open key. Opening closes the key that was open.
    bool OpenKey(const QString &key, bool canCreate);
    bool OpenKeyReadOnly(const QString &key);
    void CloseKey();

    bool KeyExists(const QString &key);
    bool DeleteKey(const QString &key); // with all its subkeys

    bool ValueExists(const QString &name);
    bool DeleteValue(const QString &name);
    TRegDataType GetDataType(const QString &name);
    bool HasSubKeys();
    QStringList GetKeyNames();   // in insertion order
    QStringList GetValueNames(); // in insertion order

    // A missing string reads as empty; every other missing or mistyped value
    // raises ERegistryException.
    QString ReadString(const QString &name);
    int ReadInteger(const QString &name);
    bool ReadBool(const QString &name);
    QByteArray ReadBinaryData(const QString &name);

    void WriteString(const QString &name, const QString &value);
    void WriteInteger(const QString &name, int value);
    void WriteBool(const QString &name, bool value);
    void WriteBinaryData(const QString &name, const QByteArray &value);

    // The hive's text as its file is written, with the changes of the keys
    // closed so far.
    QByteArray StoreText() const;

    struct Impl;

private:
    QStringList ResolvePath(const QString &key) const;
    void EnsureSnapshot();
    void Flush();

    THKey m_root = THKey::CurrentUser;
    bool m_open = false;
    bool m_readOnly = false;
    QStringList m_path;
    std::unique_ptr<Impl> d;
};

} // namespace qv
