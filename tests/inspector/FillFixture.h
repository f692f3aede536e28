/*
 * Drives the property inspector without a main window and turns what it shows into plain strings.
 * Setting up puts a tree, a stretch handle and a way to find the report into the shared registry.
 * A test then attaches an element to the handle and has the tree filled from it. The helpers read
 * rows back through one naming function, so a change to how a row is named alters descriptions,
 * group lists, focus paths and row lookups together.
 */
#pragma once
// A report with one band, the published inspector and sizing handle, and a
// grouping read from a small initialisation file, for the tests of filling
// the inspector and of the formatting toolbar.

#include "ReportTestSupport.h"

#include "Handles.h"
#include "u_PropertyTreeFilling.h"
#include "u_ReportPropertyEditors.h"

namespace qv::test {

// The sections of a grouping initialisation file.
inline const char *const kSmallGrouping = "[GroupingLabels]\n"
                                          "Position\n"
                                          "Font\n"
                                          "Text\n"
                                          "Colors\n"
                                          "Empty\n"
                                          "[Subgroups]\n"
                                          "Font:Colors\n"
                                          "Position:Empty\n"
                                          "[Group:Position]\n"
                                          "x\n"
                                          "y\n"
                                          "width\n"
                                          "height\n"
                                          "[Group:Font]\n"
                                          "size\n"
                                          "isBold\n"
                                          "fontColor\n"
                                          "[Group:Text]\n"
                                          "isBold\n"
                                          "text\n"
                                          "textAlignment\n"
                                          "border\n"
                                          "borderColor\n"
                                          "[Group:Colors]\n"
                                          "backcolor\n"
                                          "lineColor\n"
                                          "[Group:Empty]\n"
                                          "previewURL\n";

// The registry is handed plain addresses, while the fixture keeps ownership through its two unique
// pointers.
class FillFixture : public ReportFixture
{
protected:
    void SetUp() override
    {
        // The base must run first, because the handle is parented to its report further down.
        ReportFixture::SetUp();
        Tree = std::make_unique<TVTPropertyTree>();
        Tree->resize(300, 600);
        Handle = std::make_unique<TStretchHandle>(nullptr);
        Handle->SetParent(Report.get());
        TSharedRegistry &registry = SharedRegistry();
        registry.PropertyTree = Tree.get();
        registry.DesignerStretchHandle = Handle.get();
        // The callback captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        registry.OnGetActiveReport = [this] { return Report.get(); };
        UseGrouping(kSmallGrouping);
    }
    void TearDown() override
    {
        // The handle is parented to the report, so it is released before the base class tears
        // down.
        Handle.reset();
        Tree.reset();
        SharedRegistry().OnGetActiveReport = nullptr;
        ReportFixture::TearDown();
        // This flag is not a member of the fixture, so a test that turns it on would otherwise
        // affect the next one.
        PropertiesAlphabetical = false;
    }

    // Writes the initialisation file beside the program (none: removes it)
    // and reads its grouping.
    static void UseGrouping(const char *sections)
    {
        const QString fileName = HomeFolder() + QStringLiteral("/QVReportBuilder.ini");
        QFile::remove(fileName);
        if (sections) {
            // The file object lives only in this block: its destructor flushes and closes the file
            // before the grouping is loaded below.
            QFile file(fileName);
            // A failed open returns from this function only, so the grouping is not reloaded.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(sections);
        }
        LoadPropertyGrouping();
    }

    void Select(TReportComponent *element)
    {
        // Detaching first leaves the new element as the only one this helper has put on the
        // handle.
        Handle->DetachAll();
        Handle->Attach(element);
    }
    void Fill(TReportComponent *element)
    {
        Select(element);
        FillPropertyTree(Handle.get(), nullptr, nullptr);
    }

    const TPropertyRowData *Data(PVirtualNode node) const { return Tree->GetNodeData<TPropertyRowData>(node); }

    // A row's name: its group label, "<element>" or the attribute's name.
    QString Name(PVirtualNode node) const
    {
        const TPropertyRowData *row = Data(node);
        if (!row)
            return QStringLiteral("?");
        // The element is tested before the attribute, so a row holding both is named after its
        // element. Only a row with neither falls through to its group label.
        if (row->Element)
            return QLatin1Char('<') + row->Element->Name + QLatin1Char('>');
        if (row->Attribute)
            return row->Attribute->Name();
        return GroupLabel(row->GroupIndex);
    }

    // The rows under a row as "name" or "name(children)", in tree order.
    QString Describe(PVirtualNode parent = nullptr) const
    {
        QStringList parts;
        // A null parent starts at the top level. A group Position with rows x and y gives
        // "Position(x y)", and a row without children gives its bare name, with no empty brackets.
        for (PVirtualNode node = Tree->GetFirstChild(parent); node; node = Tree->GetNextSibling(node))
            parts << (Tree->ChildCount(node) ? Name(node) + QLatin1Char('(') + Describe(node) + QLatin1Char(')')
                                             : Name(node));
        return parts.join(QLatin1Char(' '));
    }

    // The names of the rows under a group, sorted.
    QStringList GroupMembers(const QString &label) const
    {
        for (PVirtualNode node = Tree->GetFirstChild(nullptr); node; node = Tree->GetNextSibling(node)) {
            if (Name(node) != label)
                continue;
            QStringList names;
            for (PVirtualNode child = Tree->GetFirstChild(node); child; child = Tree->GetNextSibling(child))
                names << Name(child);
            // Sorting keeps the expectations independent of the order of rows in the tree.
            names.sort();
            return names;
        }
        // The marker tells a missing group from one without rows, which returns an empty list.
        return {QStringLiteral("<no group>")};
    }

    // The focused row's names from the top, joined with ".".
    QString FocusedPath() const
    {
        QStringList names;
        // The walk goes upwards, hence the prepend, and ends before a node whose level is
        // negative.
        for (PVirtualNode node = Tree->FocusedNode(); node && Tree->GetNodeLevel(node) >= 0; node = node->Parent)
            names.prepend(Name(node));
        return names.join(QLatin1Char('.'));
    }

    // Each part of the path is matched among the children of the row found before it, so
    // "Font.size" first finds Font at the top level and then size below it. The first sibling with
    // the name wins, and a part without a match gives null.
    PVirtualNode FindRow(const QString &path) const
    {
        PVirtualNode node = nullptr;
        for (const QString &name : path.split(QLatin1Char('.'))) {
            PVirtualNode child = Tree->GetFirstChild(node);
            while (child && Name(child) != name)
                child = Tree->GetNextSibling(child);
            if (!child)
                return nullptr;
            node = child;
        }
        return node;
    }

    void Focus(const QString &path)
    {
        const PVirtualNode node = FindRow(path);
        // The assertion leaves this helper only; the calling test carries on with the focus
        // unchanged.
        ASSERT_NE(node, nullptr) << path.toStdString();
        Tree->SetFocusedNode(node);
        Tree->SetSelected(node, true);
    }

    std::unique_ptr<TVTPropertyTree> Tree;
    std::unique_ptr<TStretchHandle> Handle;
};

} // namespace qv::test
