/*
 * Keeps the items of a combo box in step with numbered string values under a key of
 * HKEY_CURRENT_USER. The path set by SetRegistryLocation switches this on: while it is empty,
 * loading, saving and adding do nothing. AddCurrentText goes through AddToHistory, which reorders
 * the items and then has SaveHistory store them.
 */
#include "u_SavedCombo.h"

#include "u_Registry.h"

namespace qv {

QStringList ReadIndexedStrings(TRegistry &registry, const QString &prefix, int maxCount)
{
    QStringList items;
    for (int i = 0; maxCount < 0 || i < maxCount; ++i) {
        const QString name = prefix + QString::number(i);
        // With a negative maxCount, this check and the one for empty text are the only ways out of
        // the loop.
        if (registry.GetDataType(name) != TRegDataType::rdString)
            break;
        const QString text = registry.ReadString(name);
        if (text.isEmpty())
            break;
        items << text;
    }
    return items;
}

void WriteIndexedStrings(TRegistry &registry, const QString &prefix, const QStringList &items, int maxCount)
{
    const qsizetype count = maxCount < 0 ? items.size() : std::min<qsizetype>(items.size(), maxCount);
    for (qsizetype i = 0; i < count; ++i)
        registry.WriteString(prefix + QString::number(i), items.at(i));
}

QStringList ComboItems(const QComboBox &combo)
{
    QStringList items;
    for (int i = 0; i < combo.count(); ++i)
        items << combo.itemText(i);
    return items;
}

void MoveHistoryItemToTop(QComboBox &combo, const QString &text)
{
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            combo.removeItem(i);
            break;
        }
    }
    combo.insertItem(0, text);
}

TdxSavedCombo::TdxSavedCombo(QWidget *parent) : TBetterWideComboBox(parent)
{
    setEditable(true);
    // Otherwise Qt would itself add the typed text on Enter, beside the entry that AddToHistory
    // puts at the top.
    setInsertPolicy(QComboBox::NoInsert);
}

void TdxSavedCombo::SetRegistryLocation(const QString &path, const QString &name)
{
    m_keyPath = path.endsWith(QLatin1Char('\\')) ? QString(path + name) : QString(path + QLatin1Char('\\') + name);
    LoadHistory();
}

void TdxSavedCombo::LoadHistory()
{
    if (m_keyPath.isEmpty())
        return;
    clear();
    TRegistry registry(HKEY_CURRENT_USER);
    if (registry.OpenKeyReadOnly(m_keyPath))
        addItems(ReadIndexedStrings(registry, QStringLiteral("Item"), m_maxItems));
}

void TdxSavedCombo::SaveHistory()
{
    if (m_keyPath.isEmpty())
        return;
    TRegistry registry(HKEY_CURRENT_USER);
    // The old key goes first because writing only overwrites: with five values stored and three
    // items left, Item3 and Item4 would survive and be loaded again.
    if (registry.KeyExists(m_keyPath))
        registry.DeleteKey(m_keyPath);
    if (registry.OpenKey(m_keyPath, true))
        WriteIndexedStrings(registry, QStringLiteral("Item"), ComboItems(*this), m_maxItems);
}

void TdxSavedCombo::AddToHistory(const QString &text)
{
    if (m_keyPath.isEmpty() || text.isEmpty())
        return;
    MoveHistoryItemToTop(*this, text);
    SaveHistory();
}

void TdxSavedCombo::AddCurrentText()
{
    // Copied before the items change, since removing the current item alters the edit text; it is
    // put back last.
    const QString text = currentText();
    AddToHistory(text);
    setCurrentText(text);
}

} // namespace qv
