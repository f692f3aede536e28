#pragma once
// A designer test with one report open in the main window, its elements
// found by name, selected as the author selects them, and the inspector's
// rows typed into as the author types.

#include "DesignerTest.h"
#include "QvTestMain.h"

#include "DazurButton.h"
#include "FormElementPropertiesDialog.h"
#include "FormTextEdit.h"
#include "FormXMLElementEditor.h"
#include "Handles.h"
#include "u_MeasurementUnit.h"
#include "u_Modal.h"
#include "u_PropertyInspector.h"
#include "u_PropertyTreeFilling.h"
#include "u_QVReport.h"
#include "u_ReportBand.h"
#include "u_ReportComponentText.h"
#include "u_ReportControls.h"
#include "u_ReportPropertyEditors.h"
#include "u_Settings.h"
#include "u_SharedRegistry.h"
#include "u_SurfaceEditing.h"
#include "u_XMLDocument.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace qv::test {

// Answers the label text editor in the author's place while it lives:
// `answer` takes the text it shows and gives OK (true, with the text it
// leaves) or Cancel. Every other dialog is cancelled, its text noted in
// `others` when given.
inline TScopedResponder AnswerTextEditor(std::function<bool(QString &text)> answer, QStringList *others = nullptr)
{
    return TScopedResponder([answer = std::move(answer), others](const TModalRequest &request) -> std::optional<int> {
        auto *editor = dynamic_cast<TfrmTextEdit *>(request.Dialog);
        if (!editor) {
            if (others)
                *others << request.Text;
            return mrCancel;
        }
        QString text = editor->memoExpression->toPlainText();
        if (!answer(text))
            return mrCancel;
        editor->memoExpression->setPlainText(text);
        return mrOk;
    });
}

// The inspector row of the attribute or element of that schema name.
inline PVirtualNode PropertyRow(const TfrmQVReportBuilder &window, const QString &name)
{
    TVTPropertyTree *tree = window.Areas().Inspector->PropertyTree();
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node)) {
        const auto *row = tree->GetNodeData<TPropertyRowData>(node);
        if (row && ((row->Attribute && row->Attribute->Name() == name) ||
                    (row->Element && !row->Attribute && row->Element->Name == name)))
            return node;
    }
    return nullptr;
}

// Scrolls to the row of that name, focuses and selects it and opens its
// editor.
inline void OpenRowEditor(TfrmQVReportBuilder &window, const QString &name)
{
    TVTPropertyTree *tree = window.Areas().Inspector->PropertyTree();
    const PVirtualNode node = PropertyRow(window, name);
    ASSERT_NE(node, nullptr) << name.toStdString();
    tree->scrollTo(tree->IndexOf(node));
    tree->SetFocusedNode(node);
    tree->SetSelected(node, true);
    tree->ShowEditorForNode(node);
}

// Focuses the row's editor and types the text over what it shows; the key
// (Enter, Escape, or none) follows.
inline void TypeInPropertyRow(TfrmQVReportBuilder &window, const QString &name, const QString &text,
                              Qt::Key key = Qt::Key_Return)
{
    TVTPropertyTree *tree = window.Areas().Inspector->PropertyTree();
    ASSERT_NO_FATAL_FAILURE(OpenRowEditor(window, name));
    tree->FocusEditor();
    QWidget *editor = nullptr;
    for (QWidget *shown :
         {static_cast<QWidget *>(tree->MainEdit()), static_cast<QWidget *>(tree->MeasurementEdit()),
          static_cast<QWidget *>(tree->Extended()->Edit()), static_cast<QWidget *>(tree->ColorEditor()->Edit())})
        if (shown->isVisible())
            editor = shown;
    ASSERT_NE(editor, nullptr) << name.toStdString();
    QTest::keyClicks(editor, text);
    if (key != Qt::Key_unknown)
        QTest::keyClick(editor, key);
}

// Confirms the XML element editor of a report item (with the name typed
// first when one is given) or the style dialog; none for other dialogs.
inline std::optional<int> ConfirmItemDialog(const TModalRequest &request, const QString &name = QString())
{
    TDazurBitBtn *ok = nullptr;
    if (auto *editor = dynamic_cast<TfrmXMLElementEditor *>(request.Dialog)) {
        auto *edit = qobject_cast<QLineEdit *>(editor->ControlFor(QStringLiteral("name")));
        if (edit && !name.isEmpty())
            edit->setText(name);
        ok = editor->btnOK;
    } else if (auto *style = dynamic_cast<TfrmElementPropertiesDialog *>(request.Dialog)) {
        ok = style->btnOK;
    } else {
        return std::nullopt;
    }
    ok->click();
    return request.Dialog->result() == mrOk ? mrOk : mrCancel;
}

// A default style "Plain"; Detail: label D using it and label E with its own
// text colour.
inline constexpr const char *kDefaultStyleReport = R"(<jasperReport name="Styled">
<style name="Plain" isDefault="true" fontSize="10" isBold="false"/>
<detail><band height="100">
<staticText><reportElement key="D" x="10" y="10" width="100" height="20"/><text><![CDATA[Plain]]></text></staticText>
<staticText><reportElement key="E" forecolor="#0000FF" x="10" y="40" width="100" height="20"/><text><![CDATA[Blue]]></text></staticText>
<staticText><reportElement key="F" x="10" y="70" width="100" height="20"/><textElement><font size="14"/></textElement><text><![CDATA[Big]]></text></staticText>
</band></detail>
</jasperReport>)";

class TReportEditingTest : public TDesignerTest
{
protected:
    // Free placement: snapping off and inches, so the surface tests' pixels
    // are the stored points.
    explicit TReportEditingTest(bool freePlacement = false) : m_freePlacement(freePlacement) {}

    void SetUp() override
    {
        TDesignerTest::SetUp();
        if (m_freePlacement) {
            SetSetting(siSnapToGrid, false);
            GlobalMeasurementUnit = muInches;
        }
        OpenMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // Opens the report text in a new document window at the zoom; the
    // handle follows the zoom as the zoom command makes it.
    void Open(const char *text, const char *fileName = "/t/report.qvr", int zoom = 1)
    {
        TXMLDocument document;
        document.SetText(QString::fromUtf8(text));
        document.Activate();
        Report = SharedRegistry().OnCreateReportWindow(&document, QLatin1String(fileName), nullptr);
        ASSERT_NE(Report, nullptr);
        SharedRegistry().OnAttachReportToDesigner(Report);
        Report->SetZoom(zoom);
        Window->Areas().Surface->shReport->SetZoom(zoom);
        QApplication::processEvents();
    }

public:
    // The table-driven tests' commands reach the window too.
    using TDesignerTest::Window;

    TReportComponent *Element(const char *name) const
    {
        return dynamic_cast<TReportComponent *>(Report->FindComponent(QLatin1String(name)));
    }
    TStretchHandle *Handle() const { return Window->Areas().Surface->shReport; }
    TReportBand *Band(TStandardBand number) const { return Report->GetStandardBand(number); }
    QAction *Action(const char *name) const { return Window->Action(QLatin1String(name)); }
    // The names of the selected elements, the primary first.
    QStringList Selection() const
    {
        QStringList names;
        for (TControl *child : Handle()->Children())
            names << child->Name();
        return names;
    }
    // Selects the elements, the first as the primary selection; none shows
    // the report.
    void Select(const QStringList &names)
    {
        Window->Areas().Surface->shReport->DetachAll();
        Window->Areas().Surface->CurrentBand = nullptr;
        for (const QString &name : names)
            Window->Areas().Surface->shReport->Attach(Element(name.toUtf8().constData()));
        Window->Areas().Inspector->ShowInInspector(nullptr, Window->Areas().Surface->shReport, false, Report, nullptr);
    }
    // The value of the first attribute of that name in the element's XML.
    QString Value(const char *element, const char *attribute) const
    {
        const TXMLAttribute *found = FindAttributeIn(QLatin1String(attribute), Element(element)->Element());
        return found ? found->Value : QString();
    }
    static const TXMLAttribute *FindAttributeIn(const QString &name, const TXMLElement *element)
    {
        if (!element)
            return nullptr;
        if (const TXMLAttribute *found = FindElementAttribute(name, element))
            return found;
        for (const TXMLChild &child : element->Children)
            if (const TXMLAttribute *found = FindAttributeIn(name, child.Element.get()))
                return found;
        return nullptr;
    }
    QString ComponentText() const { return WriteReportComponent(Report).join(QLatin1Char('\n')); }

    PVirtualNode Row(const QString &name) const { return PropertyRow(*Window, name); }
    void TypeInRow(const QString &name, const QString &text, Qt::Key key = Qt::Key_Return)
    {
        TypeInPropertyRow(*Window, name, text, key);
    }
    // Focuses the row and presses its "..." button; a combo row then takes
    // the value with Enter.
    void ClickRowButton(const QString &name)
    {
        TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
        ASSERT_NO_FATAL_FAILURE(OpenRowEditor(*Window, name));
        if (tree->ComboExtended()->isVisible()) {
            tree->ComboExtended()->ButtonClick();
            QTest::keyClick(tree->ComboExtended()->Combo(), Qt::Key_Return);
        } else {
            ASSERT_TRUE(tree->Extended()->isVisible()) << name.toStdString();
            tree->Extended()->ButtonClick();
        }
    }

    // Focuses the combo row and picks the entry from its list with the mouse.
    void PickInRow(const QString &name, const QString &entry)
    {
        TVTPropertyTree *tree = Window->Areas().Inspector->PropertyTree();
        ASSERT_NO_FATAL_FAILURE(OpenRowEditor(*Window, name));
        tree->FocusEditor();
        TVTPropertyCombo *combo = tree->Combo()->isVisible() ? tree->Combo() : tree->ComboExtended()->Combo();
        combo->showPopup();
        const int index = combo->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        QAbstractItemView *view = combo->view();
        const QModelIndex item = view->model()->index(index, 0);
        view->scrollTo(item);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    }

    TQVReport *Report = nullptr;

private:
    bool m_freePlacement;
};

} // namespace qv::test
