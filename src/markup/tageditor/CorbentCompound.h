#pragma once
// The tag editor's compound controls: several widgets in one panel, a dialog
// or outside editor behind a button, or actions on other controls of the
// dialog found by name through the root layout manager.

#include "CorbentControl.h"
#include "u_Image.h"
#include "u_SavedCombo.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace qv {

inline constexpr int kFileBrowserGlyph = 1;
inline constexpr int kStyleEditorGlyph = 64;
inline constexpr int kSqlEditorGlyph = 59;
inline constexpr int kRecalcImageGlyph = 76;
inline constexpr int kFavoritesGlyph = 77;
inline constexpr int kBookmarksGlyph = 78;

// The file dialog filter for a FILTER attribute: each ";"-separated mask the
// program knows becomes its description and mask pair, any other becomes
// "(mask)|mask|"; an empty filter offers all files.
QString FileBrowserFilter(const QString &fileFilter);

// Makes the compound control for the upper-cased TYPE word; none for a word
// of another type.
std::unique_ptr<TCorbentControl> CreateCompoundControl(const QString &upperType, QWidget *owner);

// A panel of one part and a button that keeps them arranged when resized:
// an edit row (the button at the right) or a text area (the button at the
// top right, the part below it at full height).
class TButtonPanel : public QWidget
{
public:
    enum TArrangement { EditRow, TextArea };
    TButtonPanel(QWidget *owner, TArrangement arrangement);

    void SetParts(QWidget *part, QPushButton *button);
    void Arrange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TArrangement m_arrangement;
    QPointer<QWidget> m_part;
    QPointer<QPushButton> m_button;
};

class TCorbentFileBrowserControl : public TCorbentControl
{
public:
    explicit TCorbentFileBrowserControl(QWidget *owner);
    ~TCorbentFileBrowserControl() override;

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void FocusControl() override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

    TdxSavedCombo *Combo() const { return m_combo; }
    QPushButton *Button() const { return m_button; }
    // Runs the browse button's dialog.
    void Browse();

    // Called with the new text whenever the text really changed by browsing
    // or on leaving the combo; an image preview sets it.
    std::function<void(const QString &)> LinkCallback;

private:
    QPointer<TdxSavedCombo> m_combo;
    QPointer<QPushButton> m_button;
    QString m_fileFilter;
    QString m_dialogCaption;
    bool m_fileMode = true;
    bool m_fileNameOnly = false;
    bool m_cached = false;
    QString m_enteredText;
};

class TCorbentStyleTextBoxControl : public TCorbentControl
{
public:
    explicit TCorbentStyleTextBoxControl(QWidget *owner);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void FocusControl() override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

    QPushButton *Button() const { return m_button; }

private:
    QPointer<QLineEdit> m_edit;
    QPointer<QPushButton> m_button;
};

// The text area with a button beside it, base of the style, SQL and image
// map text areas.
class TCorbentButtonTextAreaControl : public TCorbentControl
{
public:
    explicit TCorbentButtonTextAreaControl(QWidget *owner);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;
    bool HasRequiredValue() const override;

    QPushButton *Button() const { return m_button; }
    QPlainTextEdit *Memo() const { return m_memo; }

protected:
    QPointer<QPlainTextEdit> m_memo;
    QPointer<QPushButton> m_button;
};

class TCorbentStyleTextAreaControl : public TCorbentButtonTextAreaControl
{
public:
    explicit TCorbentStyleTextAreaControl(QWidget *owner);
    void LoadFromTag(const TTag &tag) override;

private:
    bool m_inlineStyle = true;
};

class TCorbentSQLTextAreaControl : public TCorbentButtonTextAreaControl
{
public:
    explicit TCorbentSQLTextAreaControl(QWidget *owner);
    void LoadFromTag(const TTag &tag) override;

    QString DataSourceControl;
    QString QueryNameControl;
};

class TCorbentMAPTextAreaControl : public TCorbentButtonTextAreaControl
{
public:
    explicit TCorbentMAPTextAreaControl(QWidget *owner);
    void LoadFromTag(const TTag &tag) override;

    QString MapNameControl;

private:
    void EditMap() const;
};

class TCorbentImagePreviewControl : public TCorbentControl
{
public:
    explicit TCorbentImagePreviewControl(QWidget *owner);

    void SetValue(const QString &value) override;
    QString GetValue() const override;
    void LoadFromTag(const TTag &tag) override;

    TCanvasScrollBox *ScrollBox() const { return m_box; }
    // The shown picture's size; false while none is shown.
    bool PictureSize(int &width, int &height) const;

    QString FileBrowserName;
    QString ColorPickerName;
    QString HeightTextName;
    QString WidthTextName;

private:
    friend bool LinkPreviewFileBrowser(TCorbentControl *, TCorbentControl *);
    friend bool LinkPreviewColorPicker(TCorbentControl *, TCorbentControl *);
    void ShowFile(const QString &value);
    void ApplyColor();

    QPointer<TCanvasScrollBox> m_box;
    QColor m_defaultColor;
    TCorbentColorPicker *m_picker = nullptr;
};

class TCorbentRecalcImageControl : public TCorbentControl
{
public:
    explicit TCorbentRecalcImageControl(QWidget *owner);

    void SetValue(const QString &) override {}
    QString GetValue() const override { return QString(); }
    void LoadFromTag(const TTag &tag) override;
    void Recalc() const;

    QString HeightTextName;
    QString WidthTextName;
    QString ImageName;
};

class TCorbentBookmarkButton : public TCorbentControl
{
public:
    enum TBookmarkType { None, Favorites, Bookmarks };
    explicit TCorbentBookmarkButton(QWidget *owner);

    void SetValue(const QString &) override {}
    QString GetValue() const override { return QString(); }
    void LoadFromTag(const TTag &tag) override;
    void Pick() const;

    QString BookmarkTextName;
    TBookmarkType BookmarkType = None;
};

// The image preview's links; each gives false and does nothing when a
// control is of the wrong kind.
bool LinkPreviewFileBrowser(TCorbentControl *preview, TCorbentControl *fileBrowser);
bool LinkPreviewColorPicker(TCorbentControl *preview, TCorbentControl *picker);

} // namespace qv
