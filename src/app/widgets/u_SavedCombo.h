#pragma once
// A wide combo box that keeps a history of entered texts, newest first,
// under a registry key of the current user: one string value per entry,
// "Item0", "Item1", ..., at most MaxItems of them.

#include "u_BetterWideComboBox.h"

#include <QStringList>

namespace qv {

class TRegistry;

// Reads the string values prefix + "0", prefix + "1", ... of the open key in
// index order, at most maxCount of them (no limit when negative), stopping
// at the first that is missing, empty or not a string.
QStringList ReadIndexedStrings(TRegistry &registry, const QString &prefix, int maxCount = -1);
// Writes items as prefix + index, from 0, at most maxCount (all when
// negative).
void WriteIndexedStrings(TRegistry &registry, const QString &prefix, const QStringList &items, int maxCount = -1);

// The texts of all items, in order.
QStringList ComboItems(const QComboBox &combo);

// Removes the first item equal to text ignoring case and inserts the text
// as item 0. The caller sets the current text again: the change of items
// may have changed it.
void MoveHistoryItemToTop(QComboBox &combo, const QString &text);

class TdxSavedCombo : public TBetterWideComboBox
{
    Q_OBJECT

public:
    explicit TdxSavedCombo(QWidget *parent = nullptr);

    int MaxItems() const { return m_maxItems; }
    void SetMaxItems(int count) { m_maxItems = count; }
    // The key path of the history; empty keeps no history.
    QString RegistryKeyPath() const { return m_keyPath; }

    // Joins path and name with one "\" and loads the history from there.
    void SetRegistryLocation(const QString &path, const QString &name);

    // Replaces the items by the stored history; nothing without a key path.
    void LoadHistory();
    // Replaces the stored history by the first MaxItems items.
    void SaveHistory();
    // Puts a non-empty text at the top of the items (an equal item, ignoring
    // case, is removed first) and saves the history. The items themselves
    // are not shortened to MaxItems.
    void AddToHistory(const QString &text);
    // Adds the current text and keeps it as the current text.
    void AddCurrentText();

private:
    int m_maxItems = 15;
    QString m_keyPath;
};

} // namespace qv
