#pragma once
// The tag editor's controls: each CONTROL or CONTAINER element of a tag
// definition's editor layout becomes one TCorbentControl, which creates the
// widget, loads it from the element, takes and gives the attribute value as
// text, focuses it and says whether a required value is present.

#include <QColor>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QButtonGroup;
class QTabWidget;

namespace qv {

class TCorbentControl;
class TTag;
class TTagAttributes;
class TdxColorCombo;

// A control's name with its wrapper, as the layout manager lists them.
struct TNamedControl
{
    QString Name;
    std::unique_ptr<TCorbentControl> Control;
};
using TNamedControls = std::vector<TNamedControl>;

// Builds the CONTROL and CONTAINER elements inside a container widget and
// hands back their names and wrappers.
using TChildBuilder = std::function<TNamedControls(QWidget *container, const std::vector<TTag *> &tags)>;

// What a control reaches of the manager that built it: where it reports its
// changes and where it finds the other controls by name.
class TControlHost
{
public:
    virtual void NotifyChange(TCorbentControl *control) = 0;
    virtual TCorbentControl *FindControl(const QString &name) const = 0;

protected:
    ~TControlHost() = default;
};

class TCorbentControl
{
public:
    TCorbentControl() = default;
    virtual ~TCorbentControl() = default;
    TCorbentControl(const TCorbentControl &) = delete;
    TCorbentControl &operator=(const TCorbentControl &) = delete;

    // Reports a change to the root manager's change callback.
    virtual void Changed();
    virtual void SetValue(const QString &value) = 0;
    virtual QString GetValue() const = 0;
    virtual void FocusControl();
    virtual bool IsListControl() const { return false; }
    virtual void SetItems(const QStringList &items);
    virtual void LoadFromTag(const TTag &tag);
    // Containers build the CONTROL and CONTAINER children through `build`
    // and hand back their names and wrappers; other types build nothing.
    virtual TNamedControls CreateChildControls(const std::vector<TTag *> &childTags, const TChildBuilder &build);
    virtual bool HasRequiredValue() const { return true; }

    void SetBasePath(const QString &path) { BasePath = path; }
    // A file named relative to the definition's folder.
    QString PathInBase(const QString &name) const;

    QString BasePath;
    bool Required = false;
    bool RequiredInView = false;
    QPointer<QWidget> Control;
    TControlHost *Manager = nullptr;

protected:
    void LoadRequired(const TTagAttributes &attributes);
    // The context of every connection and event filter that calls back into
    // the wrapper: they end with it, however long its widgets live.
    QObject *Context() { return &m_context; }

private:
    QObject m_context;
};

class TCorbentListControl : public TCorbentControl
{
public:
    bool IsListControl() const override { return true; }

    // Values[i] is what GetValue gives for item i.
    QStringList Values;

protected:
    // Reads the ITEM children: captions, values and the index of the last
    // SELECTED one (-1 when none).
    QStringList LoadItems(const TTag &tag, int &selected);
};

class TTagMarkupComboBox : public TCorbentListControl
{
public:
    explicit TTagMarkupComboBox(QComboBox *combo);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void SetItems(const QStringList &items) override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

    QComboBox *Combo() const;

protected:
    // A list-only combo selects among its items; any other takes its text.
    bool m_listOnly = true;
    std::vector<QMetaObject::Connection> m_changeConnections;
};

class TCorbentFontPicker : public TTagMarkupComboBox
{
public:
    explicit TCorbentFontPicker(QComboBox *combo);
    void LoadFromTag(const TTag &tag) override;
};

class TCorbentColorPicker : public TTagMarkupComboBox
{
public:
    explicit TCorbentColorPicker(TdxColorCombo *combo);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

    TdxColorCombo *ColorCombo() const;
    // Puts the handler in front of the change chain; the handlers there
    // before run after it.
    void AddChangeHandler(std::function<void()> handler);

private:
    std::function<void()> m_onChange;
};

class TCorbentListBox : public TCorbentListControl
{
public:
    explicit TCorbentListBox(QListWidget *list);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void SetItems(const QStringList &items) override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

private:
    QListWidget *List() const;
    bool m_multiSelect = false;
};

class TCorbentPanelControl : public TCorbentControl
{
public:
    // A placeholder keeps its caption whatever the element says.
    explicit TCorbentPanelControl(QGroupBox *box, bool placeholder = false);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
    TNamedControls CreateChildControls(const std::vector<TTag *> &childTags, const TChildBuilder &build) override;

private:
    bool m_placeholder;
};

class TCorbentTabControl : public TCorbentControl
{
public:
    explicit TCorbentTabControl(QTabWidget *tabs);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
    TNamedControls CreateChildControls(const std::vector<TTag *> &childTags, const TChildBuilder &build) override;

private:
    QTabWidget *Tabs() const;
    void PageChanged();
};

class TCorbentLabelControl : public TCorbentControl
{
public:
    explicit TCorbentLabelControl(QLabel *label);

    void SetValue(const QString &value) override;
    QString GetValue() const override { return QString(); }
    void LoadFromTag(const TTag &tag) override;

    QString FocusControlName;
};

class TCorbentTextControl : public TCorbentControl
{
public:
    explicit TCorbentTextControl(QLineEdit *edit);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

private:
    QLineEdit *Edit() const;
};

class TCorbentCheckBox : public TCorbentControl
{
public:
    explicit TCorbentCheckBox(QCheckBox *box);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
};

class TCorbentRadioGroup : public TCorbentControl
{
public:
    explicit TCorbentRadioGroup(QGroupBox *box);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
    void FocusControl() override;

private:
    QPointer<QButtonGroup> m_buttons;
    QStringList m_values;
};

class TCorbentMemoControl : public TCorbentControl
{
public:
    explicit TCorbentMemoControl(QPlainTextEdit *memo);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

private:
    QPointer<QPlainTextEdit> m_memo;
};

class TCorbentImageControl : public TCorbentControl
{
public:
    explicit TCorbentImageControl(QLabel *picture);

    void SetValue(const QString &value) override;
    QString GetValue() const override { return m_fileName; }
    void LoadFromTag(const TTag &tag) override;

private:
    // Shows the picture of the file, or none when it does not load.
    void ShowPicture(const QString &fileName);
    QString m_fileName;
    bool m_autoSize = false;
};

class TCorbentColorLabelControl : public TCorbentControl
{
public:
    explicit TCorbentColorLabelControl(QLabel *label);

    void SetValue(const QString &value) override;
    QString GetValue() const override { return QString(); }
    void LoadFromTag(const TTag &tag) override;

    QString ColorPickerName;
    QString BgColorPickerName;

private:
    friend bool LinkFontColorPicker(TCorbentControl *, TCorbentControl *);
    friend bool LinkBackgroundColorPicker(TCorbentControl *, TCorbentControl *);
    void ApplyColor(QPalette::ColorRole role, TCorbentColorPicker *picker, const QColor &fallback);

    QColor m_defaultColor;
    QColor m_defaultBgColor;
};

// Links made once all controls exist. Each gives false and does nothing when
// a control is of the wrong kind.
bool LinkFocusControl(TCorbentControl *label, TCorbentControl *target);
bool LinkFontColorPicker(TCorbentControl *colorLabel, TCorbentControl *picker);
bool LinkBackgroundColorPicker(TCorbentControl *colorLabel, TCorbentControl *picker);

// Memo text of the text-area types: lines are set from CR LF, CR or LF and
// given back joined by CR LF.
void SetMemoText(QPlainTextEdit &memo, const QString &text);
QString MemoText(const QPlainTextEdit &memo);
// SCROLLBAR, WRAP and VALUE of a text-area element.
void LoadMemo(QPlainTextEdit &memo, const TTagAttributes &attributes);

// The native id of the main window that outside editors take as parent, 0
// without one.
quintptr MainWindowHandle();

} // namespace qv
