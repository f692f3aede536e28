#pragma once
// The tag editor: a modal dialog that edits one markup tag of a code editor.
// It is built from the tag's definition: the editor layout gives its
// controls, the ATTRIB entries say which control shows which attribute, the
// description gives its help, and on OK the TAGLAYOUT templates (run under
// the "WIZ" elements) write the tag, its body and its end tag back.

#include "u_TagParser.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QPushButton;
class QTextBrowser;
class QToolButton;
class QWidget;

namespace qv {

class TControlManager;
class TCorbentControl;
class THelpNavigation;
class TSymbolTable;
class TTagDef;

// Options of the tag editor, fixed for the program's life.
inline constexpr bool TagEditorMinimizeEmptyTags = true;
inline constexpr bool TagEditorXHTMLMode = false;
inline constexpr bool TagEditorEnforceRequired = false;

// A tag's attribute name as the editor writes it: the known event names in
// their mixed case ("onClick"), the further event names in lower case, any
// other name as it stands.
QString NormalizeEventName(const QString &name);
// The code inside a tag such as <qvset a = 1> ("a = 1"): the text after the
// name (ended by a blank or a line break) up to the closing ">", trimmed.
QString ExtractEmbeddedCode(const QString &tagText);
// The blanks that put a line's text under the character at the position
// (0-based, UTF-16) of the text: the characters between the start of its
// line and the position, tabs kept and all others as blanks.
QString TagIndentString(const QString &text, int position);

class TfrmTagEditor : public QDialog
{
public:
    explicit TfrmTagEditor(QWidget *parent);
    ~TfrmTagEditor() override;

    // Reads the tag and its definition (that of the file when one is given,
    // else the one named by the tag) and builds, fills and links the
    // controls and the help. Raises TTagEditorException when the tag or its
    // definition will not do.
    void LoadDefinition(const QString &tagText, const QString &bodyText, const QString &definitionFile,
                        const QString &endTagText);
    void SetIndentString(const QString &indent) { m_indent = indent; }
    void SetLowerCaseTags(bool on) { m_lowerCaseTags = on; }

    // Runs the TAGLAYOUT templates into NewTag, NewBody and NewEndTag; a
    // section the definition lacks gives the text handed in. A template
    // error is shown, nothing is set and the result is false.
    bool RunTagLayout();
    // What OK does: the templates run and the dialog closes, or stays open
    // after an error.
    void Accept();
    // The templates ran and their texts wait in NewTag, NewBody, NewEndTag.
    bool Accepted() const { return m_accepted; }
    // The tag's attributes that no ATTRIB maps, written as attributes.
    QString GetUnknownAttributes() const;
    bool CanAccept() const;

    // The help pane (F1), the separate help window (Shift+F1), a link of the
    // help pane and its history.
    void ToggleHelp();
    void ToggleHelpWindow();
    void HelpLinkClicked(const QString &link);
    void HelpBack();
    void HelpForward();

    TControlManager &Manager() const { return *m_manager; }
    TCorbentControl *FindControl(const QString &name) const;
    const QString &DefinitionPath() const { return m_definitionPath; }
    const QString &HelpText() const { return m_helpText; }
    bool HelpPaneShown() const;

    QString NewTag;
    QString NewBody;
    QString NewEndTag;

    QWidget *panelEditor = nullptr;
    QFrame *bvlHelpSeparator = nullptr;
    QToolButton *btnToggleHelp = nullptr;
    QToolButton *btnMaximizeHelp = nullptr;
    QTextBrowser *htmlHelp = nullptr;
    QCheckBox *checkLinearLayout = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnCancel = nullptr;
    QAction *acBack = nullptr;
    QAction *acForward = nullptr;
    QAction *acToggleHelp = nullptr;
    QAction *acHelpWindow = nullptr;
    QMenu *pmTagEditor = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ParseTag(const QString &tagText);
    void BuildEditor();
    void FillControls();
    void LoadHelp();
    void LinkControls();
    void FillSymbolTable(TSymbolTable &symbols) const;
    void SetClientHeight(int height);
    void UpdateHelpActions();

    TTagParser m_parser;
    std::unique_ptr<TControlManager> m_manager;
    TTagList m_items;
    TTag *m_tag = nullptr;
    TTagDef *m_definition = nullptr;
    QString m_definitionPath;
    // The texts handed in.
    QString m_tagText;
    QString m_tagBody;
    QString m_endTag;
    QString m_indent;
    bool m_lowerCaseTags = true;
    // Control name and attribute name of each ATTRIB, in order.
    std::vector<std::pair<QString, QString>> m_attributeMap;
    TCorbentControl *m_firstControl = nullptr;
    bool m_accepted = false;

    QStringList m_helpLines;
    QString m_helpFile;
    QString m_helpAnchor;
    QString m_helpText;
    int m_helpHeight = 0;
    bool m_helpLoaded = false;
    std::unique_ptr<THelpNavigation> m_navigation;
};

// Shows the tag editor for the tag text, with the body and end tag the
// caller has cut out; `indent` is the text's indentation for layouts that
// break lines. True when the user accepted: the three texts are then the
// new ones; otherwise they are unchanged. A definition file, when given,
// chooses the definition; an empty tag text then becomes "<NAME>" of it.
bool ShowTagEditor(const QString &indent, QString &tagText, QString &bodyText, bool linearLayout, bool lowerCaseTags,
                   QString &endTagText);
bool ShowTagEditorWithDefinition(const QString &indent, QString &tagText, QString &bodyText,
                                 const QString &definitionFile, bool linearLayout, bool lowerCaseTags,
                                 QString &endTagText);

// The tag's definition as the shared provider finds it.
bool TagDefExists(const QString &tagName);
TTagDef *FindTagDef(QString &tagName, QString &path);
TTagDef *FindTagDefByFile(QString &path);
// BODYEDITING of the tag's definition; false without one.
bool TagAllowsBodyEditing(const QString &tagName);
// SUPPRESSNL of the definition's last TAGBODY layout; false without one.
bool TagBodySuppressesNewline(const QString &tagName);

} // namespace qv
