#include "u_Localization.h"

#include "u_Exception.h"
#include "u_FileSafety.h"
#include "u_Paths.h"
#include "u_Settings.h"
#include "u_Text.h"
#include "u_TextEncoding.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QWidgetAction>
#include <algorithm>
#include <functional>

namespace qv {

namespace {

constexpr QLatin1String kEnglish("English");
constexpr QLatin1String kLanguageExtension(".lang");

struct TTranslations
{
    QHash<QString, QString> ByKey;   // escaped English text -> escaped translation
    QHash<QString, QString> ByShown; // escaped translation -> escaped English text
};

struct TLocalizationState
{
    TTranslations Tables;
    bool DumpMode = false;
};

TLocalizationState &LocalizationState()
{
    static TLocalizationState state;
    return state;
}

// The language's file in the languages folder; the extension may be in any
// letter case. Empty when there is none.
QString FindLanguageFile(const QString &language)
{
    const QString folder = LanguagesFolder();
    const QString exact = folder + QLatin1Char('/') + language + kLanguageExtension;
    if (QFileInfo(exact).isFile())
        return exact;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.size() == language.size() + kLanguageExtension.size() && entry.startsWith(language) &&
            entry.endsWith(kLanguageExtension, Qt::CaseInsensitive))
            return folder + QLatin1Char('/') + entry;
    }
    return QString();
}

// A line of a language file: the key and translation, trimmed; nothing for
// a line without a separator or with nothing after it.
bool ParseLanguageLine(const QString &line, QString &key, QString &translation)
{
    static const QString tabbed = QStringLiteral("\t=\t");
    qsizetype at = line.indexOf(tabbed);
    qsizetype width = tabbed.size();
    if (at < 0) {
        at = line.indexOf(QLatin1Char('='));
        width = 1;
    }
    if (at < 0 || at + width >= line.size())
        return false;
    key = Trim(line.left(at));
    translation = Trim(line.mid(at + width));
    return !key.isEmpty();
}

// The lines of a language file or the template, read as ReadWholeFile reads;
// raises "Cannot open file "<name>": <reason>" when it cannot be read.
QStringList ReadLanguageLines(const QString &fileName)
{
    QByteArray bytes;
    QString error;
    if (ReadWholeFile(fileName, bytes, error) != TFileReadResult::Read)
        throw Exception(FormatText(TranslateText(QStringLiteral("Cannot open file \"%s\": %s")), {fileName, error}));
    return SplitLines(DecodeUtf8Or1252(bytes));
}

TTranslations ReadLanguageFile(const QString &fileName)
{
    TTranslations tables;
    const QStringList lines = ReadLanguageLines(fileName);
    for (const QString &line : lines) {
        QString key, translation;
        if (!ParseLanguageLine(line, key, translation))
            continue;
        tables.ByKey.insert(key, translation);
        // An empty translation is none, so nothing translates back to it.
        if (!translation.isEmpty())
            tables.ByShown.insert(translation, key);
    }
    return tables;
}

QString Lookup(const QHash<QString, QString> &table, const QString &escaped)
{
    const auto it = table.constFind(escaped);
    return it != table.constEnd() && !it.value().isEmpty() ? it.value() : escaped;
}

bool TemplateOrder(const QString &a, const QString &b)
{
    const int byCase = a.compare(b, Qt::CaseInsensitive);
    return byCase != 0 ? byCase < 0 : a < b;
}

// One text of a control: where its record is kept, and how it is read and
// written. The record is a dynamic property holding the English source and
// the text the walk wrote.
struct TTextSlot
{
    QObject *Holder;
    QByteArray Name;
    std::function<QString()> Get;
    std::function<void(const QString &)> Set;
};

using TSlotVisitor = std::function<void(const TTextSlot &)>;

template <class T>
TTextSlot Slot(T *object, const char *name, QString (T::*get)() const, void (T::*set)(const QString &))
{
    return {object, QByteArray("qvText:") + name, [object, get] { return (object->*get)(); },
            [object, set](const QString &text) { (object->*set)(text); }};
}

TTextSlot IndexedSlot(QObject *holder, const char *name, int index, std::function<QString()> get,
                      std::function<void(const QString &)> set)
{
    return {holder, QByteArray("qvText:") + name + QByteArray::number(index), std::move(get), std::move(set)};
}

// An action without a tool tip of its own shows its text without mnemonics;
// that tool tip follows the text and is not a text of its own.
bool HasOwnToolTip(const QAction &action)
{
    QAction probe;
    probe.setText(action.text());
    return action.toolTip() != probe.toolTip();
}

// A menu's own action shows the menu's title, and the show-and-hide action of
// a dock or toolbar its title: the menu, dock or toolbar gives that text.
bool ShowsAnotherTitle(const QAction &action)
{
    if (action.menu())
        return true;
    if (const auto *dock = qobject_cast<const QDockWidget *>(action.parent()))
        return dock->toggleViewAction() == &action;
    if (const auto *toolbar = qobject_cast<const QToolBar *>(action.parent()))
        return toolbar->toggleViewAction() == &action;
    return false;
}

void VisitColumnTitles(QAbstractItemModel *model, const TSlotVisitor &visit)
{
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column)
        visit(IndexedSlot(
            model, "header", column,
            [model, column] { return model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); },
            [model, column](const QString &text) {
                model->setHeaderData(column, Qt::Horizontal, text, Qt::DisplayRole);
            }));
}

void VisitTabs(QTabBar *tabs, const TSlotVisitor &visit)
{
    for (int index = 0; index < tabs->count(); ++index) {
        visit(IndexedSlot(
            tabs, "tab", index, [tabs, index] { return tabs->tabText(index); },
            [tabs, index](const QString &text) { tabs->setTabText(index, text); }));
        visit(IndexedSlot(
            tabs, "tabToolTip", index, [tabs, index] { return tabs->tabToolTip(index); },
            [tabs, index](const QString &text) { tabs->setTabToolTip(index, text); }));
    }
}

// A mark the walk keeps on an object, always a dynamic property.
// QObject::property compares the name with every declared property up the
// class tree before it looks among the dynamic ones; most objects have none,
// and that search was most of a window's walk.
QVariant DynamicProperty(const QObject *object, const QByteArray &name)
{
    if (!object->dynamicPropertyNames().contains(name))
        return {};
    return object->property(name.constData());
}

// The texts of one object, by its kind.
void VisitObjectTexts(QObject *object, const TSlotVisitor &visit)
{
    static const QByteArray keepText(kKeepTextProperty);
    if (DynamicProperty(object, keepText).toBool() || qobject_cast<QWidgetAction *>(object))
        return;
    if (auto *action = qobject_cast<QAction *>(object)) {
        if (!ShowsAnotherTitle(*action))
            visit(Slot(action, "text", &QAction::text, &QAction::setText));
        if (HasOwnToolTip(*action))
            visit(Slot(action, "toolTip", &QAction::toolTip, &QAction::setToolTip));
        visit(Slot(action, "statusTip", &QAction::statusTip, &QAction::setStatusTip));
        return;
    }
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || qobject_cast<QStackedWidget *>(widget))
        return;
    if (auto *menu = qobject_cast<QMenu *>(widget)) {
        visit(Slot(menu, "title", &QMenu::title, &QMenu::setTitle));
        return;
    }
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QComboBox *>(widget)) {
        // Their text is the user's data.
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        visit(Slot(label, "text", &QLabel::text, &QLabel::setText));
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        visit(Slot(button, "text", &QAbstractButton::text, &QAbstractButton::setText));
    } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
        visit(Slot(group, "title", &QGroupBox::title, &QGroupBox::setTitle));
    } else if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        VisitTabs(tabs, visit);
    } else if (qobject_cast<QDockWidget *>(widget) || qobject_cast<QToolBar *>(widget) || widget->isWindow()) {
        visit(Slot(widget, "windowTitle", &QWidget::windowTitle, &QWidget::setWindowTitle));
    } else if (qobject_cast<QTreeView *>(widget) || qobject_cast<QTableView *>(widget)) {
        VisitColumnTitles(static_cast<QAbstractItemView *>(widget)->model(), visit);
    }
    visit(Slot(widget, "toolTip", &QWidget::toolTip, &QWidget::setToolTip));
}

// Visits each object of a window once.
class TTextWalk
{
public:
    explicit TTextWalk(TSlotVisitor visit) : m_visit(std::move(visit)) {}

    void Tree(QWidget *control, bool includeSelf)
    {
        if (includeSelf)
            Object(control);
        const QObjectList children = control->children();
        for (QObject *child : children) {
            if (!child->isWidgetType() || qobject_cast<QDialog *>(child) || qobject_cast<QMainWindow *>(child))
                continue;
            Tree(static_cast<QWidget *>(child), true);
        }
        OwnedActions(control);
        if (qobject_cast<QToolBar *>(control) || qobject_cast<QMenuBar *>(control) || qobject_cast<QMenu *>(control))
            Items(control);
    }

    void Items(QWidget *container)
    {
        const QList<QAction *> actions = container->actions();
        for (QAction *action : actions) {
            Object(action);
            QMenu *menu = action->menu();
            if (menu && !m_seen.contains(menu)) {
                Object(menu);
                Items(menu);
            }
        }
    }

private:
    void Object(QObject *object)
    {
        if (m_seen.contains(object))
            return;
        m_seen.insert(object);
        VisitObjectTexts(object, m_visit);
    }

    // Actions belong to the form, to a menu or to an action group.
    void OwnedActions(QObject *owner)
    {
        const QObjectList children = owner->children();
        for (QObject *child : children) {
            if (qobject_cast<QAction *>(child))
                Object(child);
            else if (!child->isWidgetType())
                OwnedActions(child);
        }
    }

    TSlotVisitor m_visit;
    QSet<QObject *> m_seen;
};

// What the last translation of a slot recorded: its English text and what
// it showed.
QStringList SlotRecord(const TTextSlot &slot)
{
    return DynamicProperty(slot.Holder, slot.Name).toStringList();
}

// The English text behind what a slot shows.
QString SlotEnglish(const QStringList &record, const QString &shown, bool reverse)
{
    if (record.size() == 2 && record.at(1) == shown)
        return record.at(0);
    return reverse ? UntranslateText(shown) : shown;
}

TSlotVisitor Translator(bool reverse)
{
    return [reverse](const TTextSlot &slot) {
        const QString shown = slot.Get();
        if (shown.isEmpty())
            return;
        const QStringList record = SlotRecord(slot);
        const QString english = SlotEnglish(record, shown, reverse);
        const QString result = reverse ? english : TranslateText(english);
        if (result != shown)
            slot.Set(result);
        // A record that stays as it was is not set again: each setting sends
        // the holder an event. Nor is a first record that tells nothing the
        // text does not: English shown as it is, which no translation of the
        // language turns back into another text.
        const QStringList updated{english, slot.Get()};
        if (updated == record)
            return;
        if (record.isEmpty() && updated.at(1) == english && UntranslateText(english) == english)
            return;
        slot.Holder->setProperty(slot.Name.constData(), updated);
    };
}

} // namespace

bool TranslationDumpMode()
{
    return LocalizationState().DumpMode;
}

void SetTranslationDumpMode(bool on)
{
    LocalizationState().DumpMode = on;
}

QString EscapeTranslationText(const QString &text, bool escape)
{
    // Most texts have nothing to escape or unescape: they stay shared.
    if (escape ? !text.contains(u'\r') && !text.contains(u'\n') && !text.contains(u'\t') : !text.contains(u'\\'))
        return text;
    QString result = text;
    if (escape) {
        result.replace(QLatin1String("\r\n"), QLatin1String("\\n"));
        result.replace(QLatin1Char('\r'), QLatin1String("\\n"));
        result.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        result.replace(QLatin1Char('\t'), QLatin1String("\\t"));
    } else {
        result.replace(QLatin1String("\\n"), QLatin1String("\n"));
        result.replace(QLatin1String("\\t"), QLatin1String("\t"));
    }
    return result;
}

QString TranslationKey(const QString &text)
{
    return EscapeTranslationText(Trim(text), true);
}

QString TranslateText(const QString &english)
{
    const QString key = TranslationKey(english);
    if (key.isEmpty())
        return key;
    if (LocalizationState().DumpMode)
        return QStringLiteral("foo");
    return EscapeTranslationText(Lookup(LocalizationState().Tables.ByKey, key), false);
}

QString UntranslateText(const QString &shown)
{
    const QString escaped = EscapeTranslationText(shown, true);
    return EscapeTranslationText(Lookup(LocalizationState().Tables.ByShown, escaped), false);
}

QString LanguagesFolder()
{
    return ProgramFolder() + QStringLiteral("/Languages");
}

void LoadLanguageFile(const QString &language)
{
    TTranslations tables;
    if (language != kEnglish) {
        const QString fileName = FindLanguageFile(language);
        if (fileName.isEmpty())
            throw Exception(FormatText(TranslateText(QStringLiteral("File not found: %s")),
                                       {LanguagesFolder() + QLatin1Char('/') + language + kLanguageExtension}));
        // Read before anything changes, so a file that cannot be read leaves
        // the current language in place.
        tables = ReadLanguageFile(fileName);
    }
    SetSetting(siDisplayLanguage, language);
    // The preference's handler may have loaded a language of its own; the
    // preference decides which one stands.
    if (QString::fromUtf8(GetSetting(siDisplayLanguage).toByteArray()) != language)
        return;
    LocalizationState().Tables = std::move(tables);
}

void AddTemplateLine(QStringList &lines, const QString &text)
{
    const QString key = TranslationKey(text);
    if (key.isEmpty())
        return;
    const QString line = key + QStringLiteral("\t=\t");
    if (!lines.contains(line))
        lines << line;
}

QString TranslationTemplateFileName()
{
    return StateFolder() + QStringLiteral("/Languages/English") + kLanguageExtension;
}

void MergeTranslationTemplate(const QStringList &texts)
{
    const QString fileName = TranslationTemplateFileName();
    // A template that exists but cannot be read raises rather than lose its
    // lines.
    QStringList lines;
    if (QFileInfo::exists(fileName))
        lines = ReadLanguageLines(fileName);
    lines.removeAll(QString());
    for (const QString &text : texts)
        AddTemplateLine(lines, text);
    std::sort(lines.begin(), lines.end(), TemplateOrder);
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

    QDir().mkpath(QFileInfo(fileName).path());
    QString text;
    for (const QString &line : std::as_const(lines))
        text += line + QStringLiteral("\r\n");
    if (ReplaceFileContents(fileName, text.toUtf8()).isEmpty())
        return;
    throw Exception(FormatText(TranslateText(QStringLiteral("Cannot create file \"%s\"")), {fileName}));
}

void TranslateControl(QObject *control, bool reverse)
{
    if (control)
        VisitObjectTexts(control, Translator(reverse));
}

void TranslateControlTree(QWidget *control, bool includeSelf, bool reverse)
{
    if (control)
        TTextWalk(Translator(reverse)).Tree(control, includeSelf);
}

void TranslateToolbarItems(QWidget *container, bool reverse)
{
    if (container)
        TTextWalk(Translator(reverse)).Items(container);
}

QStringList CollectTemplateTexts(QWidget *window, bool includeSelf)
{
    QStringList texts;
    if (!window)
        return texts;
    TTextWalk([&texts](const TTextSlot &slot) {
        const QString shown = slot.Get();
        if (!shown.isEmpty())
            texts << SlotEnglish(SlotRecord(slot), shown, false);
    }).Tree(window, includeSelf);
    return texts;
}

void InitialiseLocalization()
{
    LocalizationState() = TLocalizationState();
}

void FinaliseLocalization()
{
    LocalizationState() = TLocalizationState();
}

} // namespace qv
